// Files of a type of the test's own, and applications for it in the user's data folder and in one
// system data folder, with the toolkit and the file-system layer up. The machine's own applications are
// there as well, so tests look only at those that they made.
#pragma once

#include "app/core/model/file.h"
#include "app/core/operations/application.h"
#include "base/error.h"
#include "base/source.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"
#include "vfs/install/prefix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

class OpenWithTest : public testing::Test {
protected:
    std::set<std::string> own_names;

    OpenWithTest()
    {
        write_file(".local/share/mime/globs", "application/x-note:*.note\n");
        // After the display's start, which the window manager's own data folders serve.
        start_toolkit();
        extra_resource_push_path(YOLM_RESOURCE_DATA, make_folder(scratch_path("system")).c_str());
        korvel_vfs_init();
        program = korvel_application_get();
    }
    ~OpenWithTest() override
    {
        program.reset();
        korvel_vfs_shutdown();
    }

    // The program holds it while it runs; it keeps the dialogs that it is handed.
    Ref<KorvelApplication> program;

    static std::string user_applications(const std::string& name = "")
    {
        return home_path(".local/share/applications/" + name);
    }

    static std::string system_applications(const std::string& name = "")
    {
        return scratch_path("system/applications/" + name);
    }

    // A desktop file; `extra` holds further lines.
    void application(const std::string& path, const std::string& name, const std::string& types,
                     const std::string& extra = "")
    {
        own_names.insert(name);
        write_file(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true " + name + " %f\n" +
                             (types.empty() ? "" : "MimeType=" + types + "\n") + extra);
    }

    // Input for the moments when a nested main loop (a popup menu, a question) holds the test's own:
    // a timer sends each action once its condition holds, straight to the server, and the test waits for
    // all of them. An action that the program never becomes ready for fails the test and closes with Escape.
    struct Step {
        std::function<bool()> ready;
        // The arguments of xdotool.
        std::function<std::vector<std::string>()> input;
    };

    static void run_steps(std::vector<Step> steps)
    {
        size_t next = 0;
        bool timed_out = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const Source timer = Source::timeout(10, [&] {
            if (std::chrono::steady_clock::now() > deadline) {
                if (!timed_out)
                    ADD_FAILURE() << "step " << next << " never became ready";
                timed_out = true;
                send({"key", "Escape"});
                return true;
            }
            if (next < steps.size() && steps[next].ready())
                send(steps[next++].input());
            return next < steps.size();
        });
        EXPECT_TRUE(wait_until([&] { return next == steps.size() || timed_out; }, std::chrono::seconds(30)));
    }

    static void send(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_TRUE(g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr));
    }

    static std::vector<std::string> click_at(ScreenPoint point, int button = 1)
    {
        return {"mousemove", std::to_string(point.x), std::to_string(point.y), "click",
                std::to_string(button)};
    }

    // The mapped toplevel of that type and the widget in it whose labels read `text`, or none.
    static GtkWidget* visible_widget(GType toplevel_type, GType type, const std::string& text)
    {
        GtkWidget* found = nullptr;
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* node = toplevels; node; node = node->next) {
            if (!G_TYPE_CHECK_INSTANCE_TYPE(node->data, toplevel_type) ||
                !gtk_widget_get_mapped(GTK_WIDGET(node->data)))
                continue;
            for (GtkWidget* widget : find_widgets(GTK_WIDGET(node->data), type)) {
                if (label_texts(widget) == std::vector{text})
                    found = widget;
            }
        }
        g_list_free(toplevels);
        return found;
    }

    static Ref<KorvelFile> file_of(const std::string& path)
    {
        Error error;
        Ref<KorvelFile> file = korvel_file_get_for_uri(path.c_str(), error.out());
        EXPECT_TRUE(file) << path << ": " << error.message();
        return file;
    }
};

// Dialogs that run nested main loops, worked by real input from within those loops.
#pragma once

#include "app/core/model/value_transforms.h"
#include "base/list.h"
#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "model_fixture.h"
#include "support/display.h"
#include "support/widgets.h"

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <vector>

// Acts on the dialogs that take the focus next, each with the next action, while they run.
class DialogScript {
public:
    using Action = std::function<void(GtkWindow* dialog)>;

    explicit DialogScript(std::deque<Action> actions) : actions_(std::move(actions))
    {
        for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels()))
            existing_.emplace_back(window);
        poll_ = Source::timeout(10, [this] { return act(); });
    }

    // Whether every action has been taken.
    bool done() const { return actions_.empty(); }

private:
    bool is_new(GtkWindow* window) const
    {
        if (window == last_.get())
            return false;
        for (const WeakRef<GtkWindow>& old : existing_) {
            if (old.get() == window)
                return false;
        }
        return true;
    }

    bool act()
    {
        for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels())) {
            if (!is_new(window) || !gtk_window_is_active(window))
                continue;
            last_.reset(window);
            settle();
            const Action action = std::move(actions_.front());
            actions_.pop_front();
            action(window);
            break;
        }
        return !actions_.empty();
    }

    std::deque<Action> actions_;
    std::vector<WeakRef<GtkWindow>> existing_;
    WeakRef<GtkWindow> last_;
    Source poll_;
};

class PromptsTest : public ModelTest {
protected:
    PromptsTest()
    {
        start_toolkit();
        korvel_g_value_register_transforms();
    }

    // A window of the program for the dialogs to stand over.
    GtkWidget* parent_window()
    {
        if (!parent_) {
            parent_ = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
            gtk_window_set_default_size(GTK_WINDOW(parent_.get()), 400, 300);
            show_and_focus(parent_.get());
        }
        return parent_.get();
    }

    ~PromptsTest() override
    {
        if (parent_)
            gtk_widget_destroy(parent_.get());
    }

    static std::string property_text(gpointer object, const char* name)
    {
        gchar* text = nullptr;
        g_object_get(object, name, &text, nullptr);
        return take_string(text);
    }

private:
    Ref<GtkWidget> parent_;
};

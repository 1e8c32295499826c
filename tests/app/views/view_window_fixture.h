// An icon view in a window whose UI manager holds the menus and actions that a browser window gives the
// views, with an extension that adds an action to each context menu. For the view's actions, menus and
// drag and drop, driven by real input.
#pragma once

#include "app/views/standard_view.h"
#include "base/source.h"
#include "support/dialog_script.h"
#include "support/display.h"
#include "support/files.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Closes each context menu of the UI manager as soon as it is up, after noting its path and the labels of
// its visible items ("-" for a separator).
class MenuWatch {
public:
    explicit MenuWatch(GtkUIManager* manager, std::function<void()> on_shown = {});

    struct Shown {
        std::string path;
        std::vector<std::string> labels;
    };
    const std::vector<Shown>& shown() const { return shown_; }

private:
    bool poll();

    GtkUIManager* manager_;
    std::function<void()> on_shown_;
    std::vector<Shown> shown_;
    Source poll_;
};

class ViewWindow : public testing::Test {
protected:
    ViewWindow();
    ~ViewWindow() override;

    // Shows the folder below the home in the view.
    void show_folder(const std::string& folder);
    void show_directory(KorvelFile* directory);

    Ref<KorvelFile> file(const std::string& path);
    void select(const std::vector<std::string>& names);
    std::vector<std::string> selection();
    // The screen point of the icon of the item with this name, once the grid has laid it out.
    ScreenPoint item_point(const std::string& name);
    // A point of the grid that no item covers.
    ScreenPoint empty_point();

    GtkAction* action(const char* name);

    Ref<GtkWidget> window;
    Ref<GtkUIManager> ui_manager;
    KorvelStandardView* view = nullptr;
    std::string folder;
};

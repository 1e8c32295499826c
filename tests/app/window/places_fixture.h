// What the tests of the side panes and the location selectors share: a button from which files are dragged,
// windows opened in place of browser windows, and the popup menus and dialogs that the widgets run in loops
// of their own.
#pragma once

#include "app/core/model_fixture.h"
#include "base/object.h"
#include "base/signal.h"
#include "base/source.h"
#include "support/test_volume.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// The model on a display, with a button from which files are dragged.
class PlacesTest : public ModelTest {
protected:
    PlacesTest();

    // A box that holds a new drag source above the widget, which fills the rest.
    GtkWidget* beside_source(GtkWidget* widget);

    // The newest drag source: it offers the text of `dragged` as "text/uri-list" with copy, move and link.
    GtkWidget* source = nullptr;
    std::string dragged;
    Connection data_get;
};

// Has the application open plain windows in place of browser windows, and gives the paths of the folders
// that they were opened for, none yet.
std::vector<std::string>& record_opened_folders();

// Runs `act` on the first mapped toplevel that `is_wanted` takes, once there is one, from the main loop.
Source when_shown(std::function<bool(GtkWidget*)> is_wanted, std::function<void(GtkWidget*)> act);
bool is_menu(GtkWidget* toplevel);
bool is_dialog(GtkWidget* toplevel);

// The labels of a menu's items, "---" for a separator and "-" before an insensitive item's label.
std::vector<std::string> menu_labels(GtkWidget* menu);

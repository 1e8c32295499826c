/*
 * Gives the tests of the side panes a drag source, recorded folder openings and a way to act on
 * menus and dialogs. Those popups run loops of their own, so a test arms `when_shown` before the
 * click or drop that raises one, and the timer then acts from inside the popup's loop.
 */
#include "app/window/places_fixture.h"

#include "app/core/model/value_transforms.h"
#include "app/core/operations/application.h"
#include "base/list.h"
#include "support/display.h"

PlacesTest::PlacesTest()
{
    korvel_g_value_register_transforms();
    start_toolkit();
}

GtkWidget* PlacesTest::beside_source(GtkWidget* widget)
{
    source = gtk_button_new_with_label("Source");
    const GtkTargetEntry uri_list{const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &uri_list, 1,
                        GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    // The handler reads `dragged` when the drop asks for the data, so a test may fill it after the
    // widgets are built. The 8 is the bits per unit, which makes the length a count of bytes.
    data_get = connect_signal(
        source, "drag-data-get", [this](GdkDragContext*, GtkSelectionData* data, guint, guint) {
            gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                                   reinterpret_cast<const guchar*>(dragged.data()), int(dragged.size()));
        });
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), source, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), widget, TRUE, TRUE, 0);
    return box;
}

std::vector<std::string>& record_opened_folders()
{
    // The list is static, so the opener can reach it without a capture and the returned reference
    // stays valid; the next call empties the same list.
    static std::vector<std::string> opened;
    opened.clear();
    korvel_application_set_openers({
        .browser_window = [](GdkScreen*, const char*) { return gtk_window_new(GTK_WINDOW_TOPLEVEL); },
        .show_folder =
            [](GtkWidget*, KorvelFile* folder) {
                opened.push_back(korvel_vfs_path_dup_string(korvel_file_get_path(folder)));
            },
    });
    return opened;
}

Source when_shown(std::function<bool(GtkWidget*)> is_wanted, std::function<void(GtkWidget*)> act)
{
    // Looks every 20 ms. Returning false after `act` ends the timer, so `act` runs at most once;
    // both functions are captured by value because the timer outlives this call.
    return Source::timeout(20, [is_wanted, act] {
        for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
            if (gtk_widget_get_mapped(toplevel) && is_wanted(toplevel)) {
                act(toplevel);
                return false;
            }
        }
        return true;
    });
}

bool is_menu(GtkWidget* toplevel)
{
    // GTK puts a popup menu in a toplevel window of its own, so the menu is the window's child and
    // not the toplevel itself.
    return GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(toplevel)));
}

bool is_dialog(GtkWidget* toplevel)
{
    return GTK_IS_DIALOG(toplevel);
}

std::vector<std::string> menu_labels(GtkWidget* menu)
{
    std::vector<std::string> labels;
    for (GtkWidget* item : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
        if (GTK_IS_SEPARATOR_MENU_ITEM(item))
            labels.push_back("---");
        else
            labels.push_back((gtk_widget_is_sensitive(item) ? "" : "-") +
                             std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(item))));
    }
    return labels;
}

/*
 * Drives the icon chooser dialog as a user would and also through its functions, then compares
 * what it shows with the model behind it. The combo box picks a context, which decides the rows
 * that the icon view's model lets through, and the chosen icon in turn decides whether the OK
 * button is sensitive. Setting an icon works the other way round and moves the combo box to the
 * entry where the icon belongs. Theme icons are answered at once, while an image file is only
 * known to be usable after the main loop has run for a while.
 */
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "widgets/icon_chooser_dialog.h"
#include "widgets/icon_chooser_model.h"
#include "widgets/icon_view/icon_view.h"
#include "widgets/icon_view/private.h"

#include <gmock/gmock.h>

namespace {

// Each row adds one entry in the model's order, with duplicates kept, so the length of the result
// is also the number of rows.
std::vector<guint> contexts(GtkTreeModel* model)
{
    std::vector<guint> result;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        // The column is read straight into this variable, so its type has to match the column's.
        // The -1 ends the list of columns.
        guint context = 0;
        gtk_tree_model_get(model, &iter, VEK_ICON_CHOOSER_MODEL_COLUMN_CONTEXT, &context, -1);
        result.push_back(context);
    }
    return result;
}

} // namespace

class IconChooser : public testing::Test {
protected:
    void SetUp() override
    {
        start_toolkit();
        // A fixed theme keeps the rows independent of the desktop's settings. It is set before the
        // dialog is made, so the dialog never starts with another one.
        g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", "Adwaita", nullptr);
        dialog = vek_icon_chooser_dialog_new("Choose", nullptr, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                                             GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
        chooser = VEK_ICON_CHOOSER_DIALOG(dialog);
        view = VEK_ICON_VIEW(find_widgets(dialog, VEK_TYPE_ICON_VIEW).at(0));
        combo = GTK_COMBO_BOX(find_widgets(dialog, GTK_TYPE_COMBO_BOX).at(0));
    }

    // GTK itself keeps the reference to a toplevel window, so destroying it is what ends the
    // dialog. The fixture's plain pointers into it are valid only up to here.
    void TearDown() override { gtk_widget_destroy(dialog); }

    bool ok_sensitive() { return gtk_widget_get_sensitive(GTK_WIDGET(find_button(dialog, "OK"))); }

    // The first name of a context in the theme itself.
    std::string name_in(const char* context)
    {
        // The list and its strings belong to the caller, so the first name is copied before they
        // are freed. The context must have at least one icon, since an empty list is a null
        // pointer.
        GList* names = gtk_icon_theme_list_icons(gtk_icon_theme_get_default(), context);
        std::string name = static_cast<const char*>(names->data);
        g_list_free_full(names, g_free);
        return name;
    }

    GtkWidget* dialog = nullptr;
    VekIconChooserDialog* chooser = nullptr;
    VekIconView* view = nullptr;
    GtkComboBox* combo = nullptr;
};

TEST_F(IconChooser, starts_with_the_application_icons_and_accepts_a_chosen_one)
{
    show_and_focus(dialog);
    // The boxes read below are right only when no layout is waiting on the timer and the order of
    // the items is up to date.
    ASSERT_TRUE(wait_until([&] { return !view->state.layout_timer.pending() && view->state.order_current; }));
    save_screenshot("icon-chooser");
    EXPECT_EQ(gtk_combo_box_get_active(combo), VEK_ICON_CHOOSER_CONTEXT_APPLICATIONS);
    GtkTreeModel* shown = vek_icon_view_get_model(view);
    const std::vector<guint> shown_contexts = contexts(shown);
    // The check of each row would also pass on an empty list.
    ASSERT_FALSE(shown_contexts.empty());
    EXPECT_THAT(shown_contexts, testing::Each(guint(VEK_ICON_CHOOSER_CONTEXT_APPLICATIONS)));
    EXPECT_FALSE(ok_sensitive());
    EXPECT_FALSE(vek_icon_chooser_dialog_get_icon(chooser));

    // The item's box is in the view's own icon coordinates. Its middle is converted to widget
    // coordinates and then to a point on the screen, where the click goes.
    const grid::Rect& box = view->state.items.at(0)->cells[0].box;
    int x = 0;
    int y = 0;
    vek_icon_view_icon_to_widget_coords(view, box.x + box.width / 2, box.y + box.height / 2, &x, &y);
    click(screen_point(GTK_WIDGET(view), x, y));
    EXPECT_TRUE(ok_sensitive());
    GtkTreeIter first;
    gtk_tree_model_get_iter_first(shown, &first);
    gchar* name = nullptr;
    // The first item on the screen has to match the first row of the model. The name read from the
    // row is a new string, which take_string takes over.
    gtk_tree_model_get(shown, &first, VEK_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME, &name, -1);
    EXPECT_EQ(vek_icon_chooser_dialog_get_icon(chooser), take_string(name));
}

TEST_F(IconChooser, all_icons_include_the_uncategorized_ones)
{
    // Entry 13 lets all contexts through: the view has as many rows as the unfiltered model, among
    // them icons of no known category.
    gtk_combo_box_set_active(combo, 13);
    const std::vector<guint> all = contexts(vek_icon_view_get_model(view));
    const Ref<VekIconChooserModel> model = vek_icon_chooser_model_get_for_widget(dialog);
    EXPECT_EQ(all.size(), contexts(GTK_TREE_MODEL(model.get())).size());
    EXPECT_THAT(all, testing::Contains(guint(VEK_ICON_CHOOSER_CONTEXT_OTHER)));
    EXPECT_THAT(all, testing::Contains(guint(VEK_ICON_CHOOSER_CONTEXT_DEVICES)));
}

TEST_F(IconChooser, an_icon_of_another_context_switches_the_list_to_it)
{
    // The name is taken from the theme itself, so the test does not depend on a certain device
    // icon being there.
    const std::string device = name_in("Devices");
    EXPECT_TRUE(vek_icon_chooser_dialog_set_icon(chooser, device.c_str()));
    EXPECT_EQ(gtk_combo_box_get_active(combo), VEK_ICON_CHOOSER_CONTEXT_DEVICES);
    EXPECT_EQ(vek_icon_chooser_dialog_get_icon(chooser), device);
    EXPECT_TRUE(ok_sensitive());
    // A name that the theme does not know is reported by the return value.
    EXPECT_FALSE(vek_icon_chooser_dialog_set_icon(chooser, "no-such-icon-anywhere"));
}

TEST_F(IconChooser, returns_an_image_file_but_not_another_file)
{
    const std::string image = home_path("square.png");
    const Ref<GdkPixbuf> square = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8));
    gdk_pixbuf_fill(square.get(), 0x336699ff);
    ASSERT_TRUE(gdk_pixbuf_save(square.get(), image.c_str(), "png", nullptr, nullptr));
    // The file is named like an image but holds text, so a check of the name alone would let it
    // through.
    const std::string text = write_file("notes.png", "not an image");
    show_and_focus(dialog);

    EXPECT_TRUE(vek_icon_chooser_dialog_set_icon(chooser, image.c_str()));
    // Entry 15 is the one for image files, and the icon view gives up its place while it is
    // active.
    EXPECT_EQ(gtk_combo_box_get_active(combo), 15);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view)));
    // The file is not selected the moment it is set, so both the answer and the button are polled
    // while the main loop runs.
    EXPECT_TRUE(wait_until([&] { return vek_icon_chooser_dialog_get_icon(chooser) == image; }));
    EXPECT_TRUE(wait_until([&] { return ok_sensitive(); }));

    // This starts from a sensitive button, so the wait below really sees it change and cannot
    // succeed too early.
    vek_icon_chooser_dialog_set_icon(chooser, text.c_str());
    EXPECT_TRUE(wait_until([&] { return !ok_sensitive(); }));
    EXPECT_FALSE(vek_icon_chooser_dialog_get_icon(chooser));
}

TEST_F(IconChooser, dialogs_on_one_screen_share_a_model_that_a_theme_change_reloads_once)
{
    GtkWidget* second = vek_icon_chooser_dialog_new("Again", nullptr, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    const Ref<VekIconChooserModel> one = vek_icon_chooser_model_get_for_widget(dialog);
    const Ref<VekIconChooserModel> two = vek_icon_chooser_model_get_for_widget(second);
    EXPECT_EQ(one, two);

    // The theme stays the same, so a reload brings back as many rows as were there before. Had
    // each of the two dialogs reloaded the shared model, twice that number would be inserted.
    const int rows = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(one.get()), nullptr);
    int inserted = 0;
    g_signal_connect_swapped(one.get(), "row-inserted", G_CALLBACK(+[](int* count) { ++*count; }), &inserted);
    g_signal_emit_by_name(gtk_icon_theme_get_default(), "changed");
    EXPECT_EQ(inserted, rows);
    // The fixture destroys only its own dialog.
    gtk_widget_destroy(second);
}

TEST_F(IconChooser, control_w_closes_the_dialog)
{
    bool deleted = false;
    g_signal_connect_swapped(dialog, "delete-event", G_CALLBACK(+[](bool* seen) {
                                 *seen = true;
                                 // Returning TRUE stops the toolkit from going on to destroy the
                                 // window, so the dialog is still there for TearDown.
                                 return TRUE;
                             }),
                             &deleted);
    show_and_focus(dialog);
    press_keys("ctrl+w");
    EXPECT_TRUE(deleted);
}

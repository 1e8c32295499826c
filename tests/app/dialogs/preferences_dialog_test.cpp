/*
 * Checks that each control of the preferences dialog and its setting follow each other in both
 * directions, and that the dialog is placed on the screen as intended. The fixture holds the
 * shared preferences object, which the tests read and write directly while the dialog is open.
 * Input from mouse or keyboard is waited for, whereas changes made in code are checked at once. A
 * page has to be brought to the front before anything on it can be clicked.
 */
#include "app/dialogs/preferences_dialog.h"

#include "app/core/model/enums.h"
#include "app/core/model/preferences.h"
#include "app/core/model/value_transforms.h"
#include "base/property.h"
#include "base/weak_ref.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace {

// Owns the windows and the preferences for one test. The destructor takes things down in reverse:
// the windows are destroyed while the preferences still exist, and the file-system layer is shut
// down last.
class PreferencesDialog : public testing::Test {
protected:
    PreferencesDialog()
    {
        korvel_vfs_init();
        start_toolkit();
        korvel_g_value_register_transforms();
        preferences = korvel_preferences_get();
    }

    ~PreferencesDialog() override
    {
        // Either may be null: `parent` is set by one test only, and a test that closes the dialog
        // itself resets `dialog` so that it is not destroyed again here.
        for (GtkWidget* window : {dialog.get(), parent.get()}) {
            if (window)
                gtk_widget_destroy(window);
        }
        dialog.reset();
        preferences.reset();
        korvel_vfs_shutdown();
    }

    // Must follow any setting that the dialog should find when it is built. Without an argument
    // the dialog has no parent.
    void open(GtkWindow* over = nullptr)
    {
        dialog = retain(korvel_preferences_dialog_new(over));
        show_and_focus(dialog.get());
    }

    GtkNotebook* notebook() const
    {
        return GTK_NOTEBOOK(find_widgets(dialog.get(), GTK_TYPE_NOTEBOOK).at(0));
    }

    // Brings a page to the front by a click on its tab, and returns it.
    GtkWidget* show_page(int index)
    {
        // The page widget exists even while it is hidden, but its controls have no place on the
        // screen to click. The wait and the settling give them one before the page is returned.
        GtkWidget* page = gtk_notebook_get_nth_page(notebook(), index);
        click(center_of(gtk_notebook_get_tab_label(notebook(), page)));
        EXPECT_TRUE(wait_until([&] { return gtk_notebook_get_current_page(notebook()) == index; }));
        settle();
        return page;
    }

    // The combo box that follows the label with this text, in the same table row.
    GtkComboBox* combo_after(GtkWidget* page, const std::string& label_text)
    {
        // The combo box is found through the label's mnemonic link, so a label without one would
        // not lead to it. If several labels share the text, the first one wins.
        for (GtkWidget* label : find_widgets(page, GTK_TYPE_LABEL)) {
            if (gtk_label_get_text(GTK_LABEL(label)) == label_text)
                return GTK_COMBO_BOX(gtk_label_get_mnemonic_widget(GTK_LABEL(label)));
        }
        throw std::runtime_error("No label has the text: " + label_text);
    }

    bool setting(const char* name) const { return get_property<bool>(preferences.get(), name); }
    int number(const char* name) const { return get_property<int>(preferences.get(), name); }

    Ref<KorvelPreferences> preferences;
    Ref<GtkWidget> dialog;
    Ref<GtkWidget> parent;
};

bool is_active(GtkWidget* button)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button));
}

} // namespace

// Each box is tested both ways: a click must change the setting, and setting the old value back
// must change the box. The second step also restores the preference, so the rows do not affect
// each other.
TEST_F(PreferencesDialog, EveryCheckBoxFollowsItsSettingAndAClickChangesIt)
{
    const struct {
        int page;
        const char* text;
        const char* setting;
    } checks[] = {
        {0, "Sort folders before files", "misc-folders-first"},
        {0, "Show thumbnails", "misc-show-thumbnails"},
        {0, "Text beside icons", "misc-text-beside-icons"},
        {1, "Show Icon Emblems", "shortcuts-icon-emblems"},
        {1, "Show Icon Emblems", "tree-icon-emblems"},
        {2, "Always open in new window", "always-new-window"},
        {2, "Open each window in a new process", "in-new-process"},
        {2, "Backspace behaves as in ROX for URL bar", "rox-backspace"},
        {2, "Only releasing right mouse button pops up context menu", "mouseup-menu"},
        {2, "CTRL+MOUSE WHEEL UP zooms in rather than CTRL+MOUSE WHEEL DOWN", "sane-wheel-zoom"},
    };
    open();
    int shortcuts_emblems_seen = 0;
    for (const auto& check : checks) {
        SCOPED_TRACE(check.setting);
        GtkWidget* page = show_page(check.page);
        std::vector<GtkWidget*> buttons;
        for (GtkWidget* button : find_widgets(page, GTK_TYPE_CHECK_BUTTON)) {
            if (label_texts(button) == std::vector<std::string>{check.text})
                buttons.push_back(button);
        }
        // The two pane frames have one each, the shortcuts pane's first.
        ASSERT_FALSE(buttons.empty());
        // "Show Icon Emblems" matches two boxes, one for each pane, and only the position tells
        // them apart: index 0 for the shortcuts, index 1 for the tree.
        GtkWidget* button = buttons.at(g_str_equal(check.setting, "tree-icon-emblems") ? 1 : 0);
        shortcuts_emblems_seen += int(buttons.size() == 2);

        const bool before = setting(check.setting);
        EXPECT_EQ(is_active(button), before);
        click(center_of(button));
        EXPECT_TRUE(wait_until([&] { return setting(check.setting) != before; }));
        EXPECT_EQ(is_active(button), !before);
        // The cast matters because g_object_set takes variable arguments and reads a gboolean,
        // which is an int. No wait is needed, since the box is updated during the call.
        g_object_set(preferences.get(), check.setting, gboolean(before), nullptr);
        EXPECT_EQ(is_active(button), before);
    }
    // Only the two emblem rows may find a pair of boxes. Any other count means that a caption has
    // become ambiguous or a pane has lost its box.
    EXPECT_EQ(shortcuts_emblems_seen, 2);
}

// Relies on the defaults of double click and a delay of 500. The slider may be used only while
// single click is chosen.
TEST_F(PreferencesDialog, TheRadioButtonsSetSingleClickAndOnlyItGivesTheDelaySlider)
{
    open();
    GtkWidget* page = show_page(2);
    GtkWidget* single = GTK_WIDGET(find_button(page, "Single click to activate items"));
    GtkWidget* twice = GTK_WIDGET(find_button(page, "Double click to activate items"));
    GtkWidget* scale = find_widgets(page, GTK_TYPE_HSCALE).at(0);
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(scale));
    ASSERT_FALSE(setting("misc-single-click"));
    EXPECT_TRUE(is_active(twice));
    EXPECT_FALSE(gtk_widget_is_sensitive(scale));
    save_screenshot("preferences-behavior");

    // An insensitive slider takes no click.
    click(center_of(scale));
    // Nothing is expected to happen, so there is no condition to wait for. Settling gives a wrong
    // change the time to show before the value is read.
    settle();
    EXPECT_EQ(number("misc-single-click-timeout"), 500);

    click(center_of(single));
    EXPECT_TRUE(wait_until([&] { return setting("misc-single-click"); }));
    EXPECT_FALSE(is_active(twice));
    EXPECT_TRUE(gtk_widget_is_sensitive(scale));

    // The slider's keys go in steps of 100, and the setting follows both ways.
    gtk_widget_grab_focus(scale);
    // Two steps of 100 from the initial 500 give 700.
    press_keys("Right Right");
    EXPECT_TRUE(wait_until(
        [&] { return get_property<guint>(preferences.get(), "misc-single-click-timeout") == 700; }));
    g_object_set(preferences.get(), "misc-single-click-timeout", 1500u, nullptr);
    EXPECT_EQ(gtk_adjustment_get_value(adjustment), 1500.0);

    // The double-click button that the group switches on takes the setting back.
    click(center_of(twice));
    EXPECT_TRUE(wait_until([&] { return !setting("misc-single-click"); }));
    EXPECT_FALSE(gtk_widget_is_sensitive(scale));
    // Setting the value in code must move the radio group too, with one button on and the other
    // off.
    g_object_set(preferences.get(), "misc-single-click", TRUE, nullptr);
    EXPECT_TRUE(is_active(single));
    EXPECT_FALSE(is_active(twice));
}

TEST_F(PreferencesDialog, TheCombosStandForTheirSettingsValues)
{
    // Set before the dialog is built, so the first checks show that the combo boxes start from the
    // stored values and not from their first entries.
    g_object_set(preferences.get(), "default-view", "KorvelThumbnailsView", "tree-icon-size",
                 KORVEL_ICON_SIZE_LARGER, "misc-date-style", KORVEL_DATE_STYLE_LONG, nullptr);
    open();
    GtkWidget* display = gtk_notebook_get_nth_page(notebook(), 0);
    GtkWidget* panes = gtk_notebook_get_nth_page(notebook(), 1);
    GtkComboBox* view = combo_after(display, "View new folders using:");
    GtkComboBox* date = combo_after(display, "Format:");
    GtkComboBox* shortcuts = combo_after(panes, "Icon Size:");
    // Both panes use the same label, and combo_after() returns the first. The loop below keeps the
    // last match instead, which is the tree's. If there were only one such label, the two pointers
    // would be equal and the assertion would stop the test.
    GtkComboBox* tree = combo_after(panes, "Icon Size:");
    for (GtkWidget* label : find_widgets(panes, GTK_TYPE_LABEL)) {
        if (gtk_label_get_text(GTK_LABEL(label)) == std::string("Icon Size:"))
            tree = GTK_COMBO_BOX(gtk_label_get_mnemonic_widget(GTK_LABEL(label)));
    }
    ASSERT_NE(shortcuts, tree);

    // Any view but the three that it names is the last one.
    EXPECT_EQ(gtk_combo_box_get_active(view), 3);
    EXPECT_EQ(gtk_combo_box_get_active(tree), 5);
    EXPECT_EQ(gtk_combo_box_get_active(shortcuts), 1);
    EXPECT_EQ(gtk_combo_box_get_active(date), int(KORVEL_DATE_STYLE_LONG));

    // A choice from the keyboard: the mnemonic, then the next entry up.
    show_page(0);
    save_screenshot("preferences-display");
    press_keys("alt+n Up");
    EXPECT_TRUE(wait_until(
        [&] { return get_property<std::string>(preferences.get(), "default-view") == "KorvelCompactView"; }));
    // The last entry stands for any unlisted view when read, but choosing it writes "void". The
    // name that was stored before does not come back.
    gtk_combo_box_set_active(view, 3);
    EXPECT_EQ(get_property<std::string>(preferences.get(), "default-view"), "void");
    gtk_combo_box_set_active(view, 0);
    EXPECT_EQ(get_property<std::string>(preferences.get(), "default-view"), "KorvelIconView");

    gtk_combo_box_set_active(tree, 2);
    EXPECT_EQ(number("tree-icon-size"), int(KORVEL_ICON_SIZE_SMALL));
    // The other direction for the shortcuts pane: a change of the setting moves the combo box,
    // here from entry 1 to entry 6.
    g_object_set(preferences.get(), "shortcuts-icon-size", KORVEL_ICON_SIZE_LARGEST, nullptr);
    EXPECT_EQ(gtk_combo_box_get_active(shortcuts), 6);
    // For dates the entry's index is the enum value itself, so no mapping is involved.
    gtk_combo_box_set_active(date, int(KORVEL_DATE_STYLE_ISO));
    EXPECT_EQ(number("misc-date-style"), int(KORVEL_DATE_STYLE_ISO));
    show_page(1);
    save_screenshot("preferences-side-pane");
}

TEST_F(PreferencesDialog, TheFolderPermissionsComboOffersAskNeverAndAlwaysInThatOrder)
{
    g_object_set(preferences.get(), "misc-recursive-permissions", KORVEL_RECURSIVE_PERMISSIONS_ALWAYS,
                 nullptr);
    // The setting has to be on beforehand, or finding it off after opening would prove nothing.
    ASSERT_TRUE(setting("misc-volume-management"));
    open();
    // There is no volume management to turn on.
    EXPECT_FALSE(setting("misc-volume-management"));
    GtkWidget* page = show_page(3);
    GtkComboBox* combo = GTK_COMBO_BOX(find_widgets(page, GTK_TYPE_COMBO_BOX).at(0));
    EXPECT_EQ(gtk_combo_box_get_active(combo), 2);
    save_screenshot("preferences-advanced");

    // The combo box starts at 2, so the order 1, 0, 2 makes each step a real change. Choosing the
    // entry that is already active would emit no signal and test nothing.
    const struct {
        int index;
        KorvelRecursivePermissions value;
    } choices[] = {
        {1, KORVEL_RECURSIVE_PERMISSIONS_NEVER},
        {0, KORVEL_RECURSIVE_PERMISSIONS_ASK},
        {2, KORVEL_RECURSIVE_PERMISSIONS_ALWAYS},
    };
    for (const auto& choice : choices) {
        gtk_combo_box_set_active(combo, choice.index);
        EXPECT_EQ(number("misc-recursive-permissions"), int(choice.value)) << choice.index;
    }
}

// The settings file must be written while the dialog is still open, not only when it closes. The
// check expects the box to start unticked, as the click has to store TRUE.
TEST_F(PreferencesDialog, AChangeReachesTheSettingsFileAndCloseEndsTheDialogButHelpDoesNot)
{
    open();
    GtkWidget* page = show_page(0);
    click(center_of(GTK_WIDGET(find_button(page, "Text beside icons"))));
    EXPECT_TRUE(wait_until([] {
        return read_file(".config/Korvel/korvelrc").find("MiscTextBesideIcons=TRUE") != std::string::npos;
    }));

    // Help opens its page in the browser and leaves the dialog open.
    const std::string browser = write_script("bin/browser", "printf '%s' \"$1\" > \"$HOME/opened\"");
    write_file(".config/yolm4/helpers.rc", "WebBrowser=" + browser + "\n");
    const WeakRef<GtkWidget> alive(dialog.get());
    click(center_of(GTK_WIDGET(find_button(dialog.get(), "Help"))));
    // The file exists before the browser has written into it.
    EXPECT_TRUE(wait_until([] {
        // Only the end is compared, because the part before it depends on where the program is
        // installed.
        return read_file("opened").ends_with("/doc/Bravolen/html/C/preferences.html");
    })) << read_file("opened");
    EXPECT_TRUE(alive);
    click(center_of(GTK_WIDGET(find_button(dialog.get(), "Close"))));
    // `dialog` still holds a reference here, so the weak reference empties when the widget is
    // destroyed and not when the last reference goes.
    EXPECT_TRUE(wait_until([&] { return !alive; }));
    dialog.reset();
}

// The position is first computed for given rectangles and then checked on a real window. Centring
// a 500 by 400 dialog on the first parent gives 100 + (800 - 500) / 2 = 250 and 100 + (600 - 400)
// / 2 = 200. For the second it would give 1050 and 850, which are pulled back to 1280 - 500 = 780
// and 1024 - 400 = 624.
TEST_F(PreferencesDialog, TheDialogIsCentredOverItsParentAndKeptOnItsMonitor)
{
    const GdkRectangle monitor{0, 0, 1280, 1024};
    const struct {
        GdkRectangle parent;
        GdkPoint place;
    } cases[] = {
        {{100, 100, 800, 600}, {250, 200}},  // room on every side
        {{1100, 900, 400, 300}, {780, 624}}, // past the right and the bottom edge
        {{-300, -200, 200, 200}, {0, 0}},    // past the left and the top edge
        {{0, 0, 1280, 1024}, {390, 312}},    // as large as the monitor
    };
    for (const auto& example : cases) {
        const GdkPoint place = korvel_preferences_dialog_place(example.parent, 500, 400, monitor);
        EXPECT_EQ(place.x, example.place.x) << example.parent.x;
        EXPECT_EQ(place.y, example.place.y) << example.parent.y;
    }
    // Larger than the monitor, its top left corner stays on it, where its title bar is.
    const GdkPoint large = korvel_preferences_dialog_place({100, 100, 200, 200}, 2000, 1500, monitor);
    EXPECT_EQ(large.x, 0);
    EXPECT_EQ(large.y, 0);

    // A real parent near the bottom right corner.
    parent = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(GTK_WINDOW(parent.get()), 300, 200);
    // Leaves 20 pixels to the right and bottom edges, so a dialog larger than the parent would
    // overhang the screen if it were merely centred.
    gtk_window_move(GTK_WINDOW(parent.get()), screen_width - 320, screen_height - 220);
    show_and_focus(parent.get());
    open(GTK_WINDOW(parent.get()));
    int x = 0;
    int y = 0;
    // The root origin is the corner of the window manager's frame, so the title bar is included in
    // the checks at the top and left.
    gdk_window_get_root_origin(dialog->window, &x, &y);
    const GtkAllocation size = dialog->allocation;
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + size.width, screen_width);
    EXPECT_LE(y + size.height, screen_height);
}

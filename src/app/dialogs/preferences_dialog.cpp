/*
 * Builds the preferences dialog as a notebook of four pages whose controls are bound to the
 * settings in both directions, so there is no step that applies or saves anything. Instance init
 * makes all the pages; each page function opens sections and adds bound controls to them row by
 * row. Combo boxes know only an index, so pairs of transform functions translate between it and
 * the setting's value, by way of constant tables. Those tables and the texts in the combo boxes
 * must keep the same order. When a parent window is given, the finished dialog is measured and
 * placed over it before it is returned.
 */
#include "app/dialogs/preferences_dialog.h"

#include "app/core/model/enums.h"
#include "app/core/model/preferences.h"
#include "app/core/prompts/help.h"
#include "app/core/toolkit.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "widgets/binding.h"
#include "widgets/titled_dialog.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <span>
#include <string_view>

struct KorvelPreferencesDialog {
    YolmTitledDialog parent;

    struct State {
        // Held for as long as the dialog lives; the page functions are given a plain pointer to
        // the same object.
        Ref<KorvelPreferences> preferences;
    } state;
};

struct KorvelPreferencesDialogClass {
    YolmTitledDialogClass parent;
};

DEFINE_TYPE(KorvelPreferencesDialog, korvel_preferences_dialog, YOLM_TYPE_TITLED_DIALOG)

namespace {

// A combo box's entries stand for these values of an integer or enumeration setting, in this order.
struct Choices {
    // Only a view of the values: the arrays behind it are constants with static storage, so it
    // stays valid for as long as any binding uses it.
    std::span<const int> values;
};

// Same order as icon_size_names below: index 3, for example, is KORVEL_ICON_SIZE_NORMAL here and
// "Normal" there.
constexpr std::array<int, 7> icon_sizes = {
    KORVEL_ICON_SIZE_SMALLEST, KORVEL_ICON_SIZE_SMALLER, KORVEL_ICON_SIZE_SMALL,   KORVEL_ICON_SIZE_NORMAL,
    KORVEL_ICON_SIZE_LARGE,    KORVEL_ICON_SIZE_LARGER,  KORVEL_ICON_SIZE_LARGEST,
};
constexpr Choices icon_size_choices{icon_sizes};

constexpr std::array<int, 4> date_styles = {KORVEL_DATE_STYLE_SIMPLE, KORVEL_DATE_STYLE_SHORT,
                                            KORVEL_DATE_STYLE_LONG, KORVEL_DATE_STYLE_ISO};
constexpr Choices date_style_choices{date_styles};

// Not the order of the enumeration.
constexpr std::array<int, 3> recursive_permissions = {KORVEL_RECURSIVE_PERMISSIONS_ASK,
                                                      KORVEL_RECURSIVE_PERMISSIONS_NEVER,
                                                      KORVEL_RECURSIVE_PERMISSIONS_ALWAYS};
constexpr Choices recursive_permissions_choices{recursive_permissions};

// N_ only marks the texts for translation; the lookup happens with _() when a combo box is filled,
// as a constant table cannot hold the translated text.
const char* const icon_size_names[] = {N_("Very Small"), N_("Smaller"), N_("Small"),     N_("Normal"),
                                       N_("Large"),      N_("Larger"),  N_("Very Large")};

// The views that "View new folders using:" offers, by type name; the last entry stands for every other.
constexpr std::array<const char*, 3> default_views = {"KorvelIconView", "KorvelDetailsView",
                                                      "KorvelCompactView"};
// Written to the setting for the entry after the listed views, which is index 3. Reading needs no
// test for it, since any name that is not listed leads to that entry.
constexpr const char* last_active_view = "void";

} // namespace

// --- Transforms between settings and the controls' indices

static int setting_as_int(const GValue* value)
{
    // An enumeration and an integer are different GValue types, and each getter accepts only its
    // own, so the value is asked first what it holds.
    return G_VALUE_HOLDS_ENUM(value) ? g_value_get_enum(value) : g_value_get_int(value);
}

// Turns a setting into the index of the entry to show; `data` is the Choices of that combo box.
// With the values 16, 24 and 32, a setting of 24 gives index 1, 20 gives index 1 as well, and 40,
// beyond the last, gives index 2.
static gboolean value_to_index(const GValue* source, GValue* target, gpointer data)
{
    const std::span<const int> values = static_cast<const Choices*>(data)->values;
    const int value = setting_as_int(source);
    // A value between the entries, as from a file edited by hand, shows the next larger one.
    const auto found = std::ranges::lower_bound(values, value);
    const auto exact = std::ranges::find(values, value);
    // The exact match is preferred because not every table is in ascending order, and the binary
    // search alone could miss an entry that is there. With neither found, the last entry is shown,
    // so the index is valid for any non-empty table.
    const auto shown = exact != values.end() ? exact : found != values.end() ? found : values.end() - 1;
    g_value_set_int(target, gint(shown - values.begin()));
    return true;
}

// The way back from the chosen entry to the setting. Returning false reports that there is nothing
// to store, and leaves `target` unwritten.
static gboolean index_to_value(const GValue* source, GValue* target, gpointer data)
{
    const std::span<const int> values = static_cast<const Choices*>(data)->values;
    const int index = g_value_get_int(source);
    // No entry is chosen while the combo box is being emptied or filled.
    if (index < 0 || size_t(index) >= values.size())
        return false;
    // The target already has the type of the setting, so it decides which setter fits; the other
    // one would be refused by GObject.
    if (G_VALUE_HOLDS_ENUM(target))
        g_value_set_enum(target, values[size_t(index)]);
    else
        g_value_set_int(target, values[size_t(index)]);
    return true;
}

static gboolean view_to_index(const GValue* source, GValue* target, gpointer)
{
    const char* view = g_value_get_string(source);
    const auto found = std::ranges::find_if(
        default_views, [view](const char* name) { return view && g_str_equal(view, name); });
    // A name that is not found leaves `found` at the end, and so gives the index just behind the
    // listed views: "KorvelCompactView" gives 2, while "void", an unknown name or null gives 3.
    g_value_set_int(target, gint(found - default_views.begin()));
    return true;
}

static gboolean index_to_view(const GValue* source, GValue* target, gpointer)
{
    const int index = g_value_get_int(source);
    if (index < 0)
        return false;
    // Index 1 gives "KorvelDetailsView" and index 3 gives "void". All these strings are constants
    // that outlive the value, so it can point to them without a copy.
    g_value_set_static_string(target, size_t(index) < default_views.size() ? default_views[size_t(index)]
                                                                           : last_active_view);
    return true;
}

// --- Building the pages

namespace {

// A table in a frame with a bold title, into which a page's controls go row by row.
struct Section {
    // Borrowed; the table belongs to its frame. `rows` is the next free row and lives in this
    // struct, not in the table, so all rows of a section must be added through the same Section
    // object; a copy would count on its own and overlap them.
    GtkTable* table;
    guint rows = 0;

    // A control across both columns.
    void add(GtkWidget* widget)
    {
        // Attaching beyond the last row makes the table grow, so nobody has to know the number of
        // rows beforehand.
        gtk_table_attach(table, widget, 0, 2, rows, rows + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                         GTK_FILL, 0, 0);
        // Shows the widget itself but not its children; a caller that passes a container has to
        // show the contents.
        gtk_widget_show(widget);
        ++rows;
    }

    // A control after a label whose mnemonic leads to it.
    void add(const char* label_text, GtkWidget* widget)
    {
        GtkWidget* label = gtk_label_new_with_mnemonic(label_text);
        gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
        // Gives assistive technology the same link between label and control that the mnemonic
        // gives the keyboard.
        korvel_gtk_label_set_a11y_relation(GTK_LABEL(label), widget);
        gtk_table_attach(table, label, 0, 1, rows, rows + 1, GTK_FILL, GTK_FILL, 0, 0);
        // Only the control's column expands, so the labels keep their natural width and the
        // controls of a section line up.
        gtk_table_attach(table, widget, 1, 2, rows, rows + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                         GTK_FILL, 0, 0);
        gtk_widget_show(label);
        gtk_widget_show(widget);
        ++rows;
    }
};

} // namespace

static GtkWidget* new_page(GtkNotebook* notebook, const char* title)
{
    GtkWidget* page = gtk_vbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(page), 12);
    gtk_notebook_append_page(notebook, page, gtk_label_new(title));
    gtk_widget_show(page);
    return page;
}

// The frame is there for its bold title only and draws no border. The returned Section starts at
// row 0 of an empty table with two columns.
static Section new_section(GtkWidget* page, const char* title)
{
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_NONE);
    gtk_container_set_border_width(GTK_CONTAINER(frame), 0);
    GtkWidget* label = gtk_label_new(title);
    gtk_label_set_attributes(GTK_LABEL(label), korvel_pango_attr_list_bold());
    gtk_frame_set_label_widget(GTK_FRAME(frame), label);
    gtk_widget_show(label);
    gtk_box_pack_start(GTK_BOX(page), frame, FALSE, TRUE, 0);
    gtk_widget_show(frame);

    GtkWidget* table = gtk_table_new(1, 2, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_container_set_border_width(GTK_CONTAINER(table), 12);
    gtk_container_add(GTK_CONTAINER(frame), table);
    gtk_widget_show(table);
    return Section{GTK_TABLE(table)};
}

// A check box bound to a boolean setting.
static GtkWidget* new_check(KorvelPreferences* preferences, const char* setting, const char* text,
                            const char* tooltip = nullptr)
{
    GtkWidget* button = gtk_check_button_new_with_mnemonic(text);
    if (tooltip)
        gtk_widget_set_tooltip_text(button, tooltip);
    vek_mutual_binding_new(preferences, setting, button, "active");
    return button;
}

// The texts are appended as they come, so the caller passes them translated and in the order of
// the values that the indices stand for.
static GtkWidget* new_combo(std::initializer_list<const char*> texts)
{
    GtkWidget* combo = gtk_combo_box_new_text();
    for (const char* text : texts)
        gtk_combo_box_append_text(GTK_COMBO_BOX(combo), text);
    return combo;
}

// Binds a combo box that the caller has already filled; an index can only select an entry that
// exists. `choices` is passed on by address and must outlive the binding, which the constants at
// the top of the file do.
static GtkWidget* new_choice_combo(KorvelPreferences* preferences, const char* setting, GtkWidget* combo,
                                   const Choices& choices)
{
    // The binding takes a plain gpointer, hence the cast; both transforms only read through it.
    auto* data = const_cast<Choices*>(&choices);
    vek_mutual_binding_new_full(preferences, setting, combo, "active", value_to_index, index_to_value,
                                nullptr, data);
    return combo;
}

static GtkWidget* new_icon_size_combo(KorvelPreferences* preferences, const char* setting)
{
    GtkWidget* combo = gtk_combo_box_new_text();
    for (const char* name : icon_size_names)
        gtk_combo_box_append_text(GTK_COMBO_BOX(combo), _(name));
    return new_choice_combo(preferences, setting, combo, icon_size_choices);
}

static void add_display_page(GtkNotebook* notebook, KorvelPreferences* preferences)
{
    GtkWidget* page = new_page(notebook, _("Display"));

    Section views = new_section(page, _("Default View"));
    GtkWidget* view =
        new_combo({_("Icon View"), _("Detailed List View"), _("Compact List View"), _("Last Active View")});
    // These transforms work on the fixed list of view names and so need no data. The four texts
    // above follow default_views, with the last active view at the end.
    vek_mutual_binding_new_full(preferences, "default-view", view, "active", view_to_index, index_to_view,
                                nullptr, nullptr);
    views.add(_("View _new folders using:"), view);
    views.add(new_check(preferences, "misc-folders-first", _("Sort _folders before files"),
                        _("Select this option to list folders before files when you sort a folder.")));
    views.add(new_check(preferences, "misc-show-thumbnails", _("_Show thumbnails"),
                        _("Select this option to display previewable files within a folder as automatically "
                          "generated thumbnail icons.")));

    Section icons = new_section(page, _("Icon View"));
    icons.add(new_check(preferences, "misc-text-beside-icons", _("_Text beside icons"),
                        _("Select this option to place the icon captions for items beside the icon rather "
                          "than below the icon.")));

    Section date = new_section(page, _("Date"));
    GtkWidget* format = gtk_combo_box_new_text();
    // Each format is shown by example, as the current time written in that style. The time is
    // taken once, so that all entries show the same moment, and the loop runs over the table that
    // the transforms use, which keeps text and value together.
    const time_t now = time(nullptr);
    for (const int style : date_styles)
        gtk_combo_box_append_text(GTK_COMBO_BOX(format),
                                  korvel_util_humanize_file_time(now, KorvelDateStyle(style)).c_str());
    date.add(_("_Format:"), new_choice_combo(preferences, "misc-date-style", format, date_style_choices));
}

static void add_side_pane_page(GtkNotebook* notebook, KorvelPreferences* preferences)
{
    GtkWidget* page = new_page(notebook, _("Side Pane"));

    Section shortcuts = new_section(page, _("Shortcuts Pane"));
    shortcuts.add(_("_Icon Size:"), new_icon_size_combo(preferences, "shortcuts-icon-size"));
    shortcuts.add(
        new_check(preferences, "shortcuts-icon-emblems", _("Show Icon _Emblems"),
                  _("Select this option to display icon emblems in the shortcuts pane for all "
                    "folders for which emblems have been defined in the folders properties dialog.")));

    Section tree = new_section(page, _("Tree Pane"));
    tree.add(_("Icon _Size:"), new_icon_size_combo(preferences, "tree-icon-size"));
    tree.add(new_check(preferences, "tree-icon-emblems", _("Show Icon E_mblems"),
                       _("Select this option to display icon emblems in the tree pane for all folders for "
                         "which emblems have been defined in the folders properties dialog.")));
}

// A radio button's "active" goes without notice when the group switches it off; the bindings need one.
static void notify_active_on_toggle(GtkWidget* button)
{
    // GTK emits "toggled" for the button that is switched off as well as for the one that is
    // switched on, so both radio buttons report their change.
    connect_object(
        button, "toggled", +[](GObject* self) { g_object_notify(self, "active"); }, G_OBJECT(button));
}

// Builds the delay slider with its caption and marks, indented below the radio button it belongs
// to. The outer alignment is returned hidden; adding it to a section shows it.
static GtkWidget* new_delay_scale(KorvelPreferences* preferences, GtkWidget* single_click)
{
    GtkWidget* alignment = gtk_alignment_new(0.0f, 0.0f, 1.0f, 1.0f);
    gtk_alignment_set_padding(GTK_ALIGNMENT(alignment), 0, 6, 18, 0);
    // One way only: the slider and its labels can be used while single-click activation is on and
    // are greyed out otherwise, but keep their value.
    vek_binding_new(single_click, "active", alignment, "sensitive");

    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(alignment), box);
    GtkWidget* label = gtk_label_new_with_mnemonic(_("Specify the d_elay before an item gets selected\n"
                                                     "when the mouse pointer is paused over it:"));
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    GtkWidget* spacer = gtk_alignment_new(0.0f, 0.0f, 0.0f, 0.0f);
    gtk_widget_set_size_request(spacer, -1, 6);
    gtk_box_pack_start(GTK_BOX(box), spacer, FALSE, FALSE, 0);

    GtkWidget* scale = gtk_hscale_new_with_range(0.0, 2000.0, 100.0);
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    gtk_widget_set_tooltip_text(
        scale,
        _("When single-click activation is enabled, pausing the mouse pointer over an item will "
          "automatically select that item after the chosen delay. You can disable this behavior by "
          "moving the slider to the left-most position. This behavior may be useful when single clicks "
          "activate items, and you want only to select the item without activating it."));
    // The binding goes to the adjustment because that is the object with a "value" property; the
    // scale only displays it.
    vek_mutual_binding_new(preferences, "misc-single-click-timeout",
                           gtk_range_get_adjustment(GTK_RANGE(scale)), "value");
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), scale);
    korvel_gtk_label_set_a11y_relation(GTK_LABEL(label), scale);
    gtk_box_pack_start(GTK_BOX(box), scale, FALSE, FALSE, 0);

    // The box gives its three children equal widths, and each mark is aligned within its third:
    // left at 0.0, centred at 0.5, right at 1.0. So they stand below the start, the middle and the
    // end of the slider, which are 0, 1000 and 2000.
    GtkWidget* marks = gtk_hbox_new(TRUE, 9);
    gtk_box_pack_start(GTK_BOX(box), marks, FALSE, FALSE, 0);
    const struct {
        const char* text;
        float x;
    } texts[] = {{_("Disabled"), 0.0f}, {_("Medium"), 0.5f}, {_("Long"), 1.0f}};
    for (const auto& text : texts) {
        GtkWidget* mark = gtk_label_new(text.text);
        gtk_misc_set_alignment(GTK_MISC(mark), text.x, 0.5f);
        gtk_label_set_attributes(GTK_LABEL(mark), korvel_pango_attr_list_small_italic());
        gtk_box_pack_start(GTK_BOX(marks), mark, TRUE, TRUE, 0);
    }
    // The contents are shown here because the section will show only the alignment around them.
    gtk_widget_show_all(box);
    return alignment;
}

static void add_behavior_page(GtkNotebook* notebook, KorvelPreferences* preferences)
{
    GtkWidget* page = new_page(notebook, _("Behavior"));
    Section navigation = new_section(page, _("Navigation"));

    // The null group starts a new one; the double-click button joins it further down, so that
    // exactly one of the two is on.
    GtkWidget* single = gtk_radio_button_new_with_mnemonic(nullptr, _("_Single click to activate items"));
    notify_active_on_toggle(single);
    vek_mutual_binding_new(preferences, "misc-single-click", single, "active");
    navigation.add(single);
    navigation.add(new_delay_scale(preferences, single));
    GtkWidget* twice = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(single),
                                                                      _("_Double click to activate items"));
    notify_active_on_toggle(twice);
    // Both buttons are bound to the same setting, this one negated: true turns the single-click
    // button on, false turns this one on. A change made elsewhere therefore reaches both.
    vek_mutual_binding_new_with_negation(preferences, "misc-single-click", twice, "active");
    navigation.add(twice);

    // Each of these is a plain boolean setting with a check box, so a further one needs only a
    // line here. The texts are marked with N_ and translated in the loop.
    const struct {
        const char* setting;
        const char* text;
    } checks[] = {
        {"always-new-window", N_("Always open in _new window")},
        {"in-new-process", N_("Open each window in a new _process")},
        {"rox-backspace", N_("Backspace behaves as in _ROX for URL bar")},
        {"mouseup-menu", N_("Only releasing right mouse button pops _up context menu")},
        {"sane-wheel-zoom", N_("CTRL+MOUSE WHEEL UP _zooms in rather than CTRL+MOUSE WHEEL DOWN")},
    };
    for (const auto& check : checks)
        navigation.add(new_check(preferences, check.setting, _(check.text)));
}

static void add_advanced_page(GtkNotebook* notebook, KorvelPreferences* preferences)
{
    GtkWidget* page = new_page(notebook, _("Advanced"));

    Section permissions = new_section(page, _("Folder Permissions"));
    GtkWidget* text = gtk_label_new(_("When changing the permissions of a folder, you\n"
                                      "can also apply the changes to the contents of the\n"
                                      "folder. Select the default behavior below:"));
    gtk_misc_set_alignment(GTK_MISC(text), 0.0f, 0.5f);
    permissions.add(text);
    // Follows recursive_permissions, not the enumeration: "Apply to Folder Only" is index 1 and
    // stores KORVEL_RECURSIVE_PERMISSIONS_NEVER.
    GtkWidget* combo =
        new_combo({_("Ask everytime"), _("Apply to Folder Only"), _("Apply to Folder and Contents")});
    permissions.add(
        new_choice_combo(preferences, "misc-recursive-permissions", combo, recursive_permissions_choices));

    Section volumes = new_section(page, _("Volume Management"));
    GtkWidget* box = gtk_hbox_new(FALSE, 12);
    GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DIALOG);
    gtk_misc_set_alignment(GTK_MISC(image), 0.5f, 0.5f);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    GtkWidget* note = gtk_label_new(_("Build bravolen-vfs with HAL support to use\n"
                                      "the volume management support in Bravolen."));
    gtk_misc_set_alignment(GTK_MISC(note), 0.0f, 0.5f);
    gtk_box_pack_start(GTK_BOX(box), note, FALSE, FALSE, 0);
    // Shows the icon and the note; the section itself shows just the box.
    gtk_widget_show_all(box);
    volumes.add(box);
    // This system offers no volume management to turn on.
    g_object_set(preferences, "misc-volume-management", FALSE, nullptr);
}

// Help leaves the dialog open. Every other response destroys it, which covers the Close button as
// well as Escape and the window's own close button, since GTK reports those as a response too.
static void on_response(GtkDialog* dialog, gint response)
{
    if (response == GTK_RESPONSE_HELP)
        korvel_dialogs_show_help(dialog, "preferences", nullptr);
    else
        gtk_widget_destroy(GTK_WIDGET(dialog));
}

static void korvel_preferences_dialog_class_init(KorvelPreferencesDialogClass* klass)
{
    // As the class handler this runs after handlers that a caller connected to "response" in the
    // ordinary way, so those still see a living dialog.
    GTK_DIALOG_CLASS(klass)->response = on_response;
}

static void korvel_preferences_dialog_init(KorvelPreferencesDialog* dialog)
{
    KorvelPreferences* preferences = (dialog->state.preferences = korvel_preferences_get()).get();

    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_dialog_set_has_separator(GTK_DIALOG(dialog), FALSE);
    gtk_window_set_icon_name(window, "yolm-filemanager");
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_title(window, _("File Manager Preferences"));
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE, GTK_STOCK_HELP,
                           GTK_RESPONSE_HELP, nullptr);

    GtkWidget* notebook = gtk_notebook_new();
    gtk_container_set_border_width(GTK_CONTAINER(notebook), 6);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), notebook, TRUE, TRUE, 0);
    gtk_widget_show(notebook);

    // The order of these calls is the order of the tabs.
    add_display_page(GTK_NOTEBOOK(notebook), preferences);
    add_side_pane_page(GTK_NOTEBOOK(notebook), preferences);
    add_behavior_page(GTK_NOTEBOOK(notebook), preferences);
    add_advanced_page(GTK_NOTEBOOK(notebook), preferences);
}

// Centres the dialog over the parent and then moves it as far as needed to lie within the monitor,
// each axis on its own. It uses nothing but its arguments. For a parent at x 100 with width 800, a
// dialog 400 wide and a monitor from 0 to 1024, x is 100 + 200 = 300.
GdkPoint korvel_preferences_dialog_place(const GdkRectangle& parent, int width, int height,
                                         const GdkRectangle& monitor)
{
    const auto place = [](int start, int length, int size, int monitor_start, int monitor_length) {
        const int centred = start + (length - size) / 2;
        // The far edge is limited first and the near edge last, so the near edge wins when the
        // dialog does not fit. A dialog 600 wide centred at 800 on a monitor of 1024 moves to 424;
        // one 1200 wide would get -176 and is put at 0, which keeps its left or top side visible.
        return std::max(std::min(centred, monitor_start + monitor_length - size), monitor_start);
    };
    return GdkPoint{place(parent.x, parent.width, width, monitor.x, monitor.width),
                    place(parent.y, parent.height, height, monitor.y, monitor.height)};
}

static void center_over(GtkWindow* dialog, GtkWindow* parent)
{
    GdkScreen* screen = gtk_window_get_screen(parent);
    // The screen is set before the window is realized, so that its resources are made on the
    // parent's screen.
    gtk_window_set_screen(dialog, screen);
    gtk_widget_realize(GTK_WIDGET(dialog));

    GdkRectangle area{};
    gtk_window_get_position(parent, &area.x, &area.y);
    gtk_window_get_size(parent, &area.width, &area.height);
    GtkRequisition size;
    // The dialog has not been shown yet and has no allocated size, so the size it asks for is
    // used.
    gtk_widget_size_request(GTK_WIDGET(dialog), &size);
    GdkRectangle monitor;
    // The monitor is the one that holds the parent's top left corner; a parent that spans two
    // monitors gets its dialog on that one.
    gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, area.x, area.y),
                                    &monitor);
    const GdkPoint point = korvel_preferences_dialog_place(area, size.width, size.height, monitor);
    gtk_window_move(dialog, point.x, point.y);
}

GtkWidget* korvel_preferences_dialog_new(GtkWindow* parent)
{
    g_return_val_if_fail(parent == NULL || GTK_IS_WINDOW(parent), nullptr);
    GtkWidget* dialog = GTK_WIDGET(g_object_new(KORVEL_TYPE_PREFERENCES_DIALOG, nullptr));
    // Without a parent the default screen is used and the position is left to the window manager.
    // In both cases the dialog is returned hidden, and the caller shows it.
    if (parent)
        center_over(GTK_WINDOW(dialog), parent);
    return dialog;
}

// The parts around the view: the side pane, the location selectors with the location toolbar, asking for
// a location, and the status bar.
#include "app/core/operations/file_launch.h"
#include "app/core/prompts/error_dialog.h"
#include "app/views/standard_view.h"
#include "app/window/location/location_bar.h"
#include "app/window/location/location_buttons.h"
#include "app/window/location/location_dialog.h"
#include "app/window/location/location_entry.h"
#include "app/window/location/path_entry.h"
#include "app/window/side_panes/shortcuts_pane.h"
#include "app/window/side_panes/tree_pane.h"
#include "app/window/statusbar.h"
#include "app/window/window_private.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "widgets/binding.h"

namespace {

// The toolbar and the status bar are attached to the window's table from their row to the row
// after it, so each fills exactly one row.
constexpr guint toolbar_row = 1;
constexpr guint statusbar_row = 6;
// Saved as "last-side-pane" when no pane is open. No pane type has this name, so reading it back
// opens nothing.
constexpr const char* void_name = "void";

// The type is kept as its get_type function because a GType only exists at run time, while the
// tables here are constant. The preference stores whether the selector is wanted, and the toggle
// is the name of the action that changes it.
struct SelectorKind {
    GType (*type)();
    int priority;
    const char* preference;
    const char* toggle;
};

// The index into this table is the slot, which also indexes state.selectors and the enabled array,
// so the three must keep the same order and length.
constexpr SelectorKind selector_kinds[KORVEL_WINDOW_N_SELECTORS] = {
    {korvel_location_buttons_get_type, 0, "show-buttons-location-bar", "view-location-selector-pathbar"},
    {korvel_location_entry_get_type, 1, "show-entry-location-bar", "view-location-selector-toolbar"},
};

struct SidePaneKind {
    GType (*type)();
    const char* toggle;
};

// The first entry is also the pane that korvel_window_toggle_sidepane falls back to when no saved
// name matches.
constexpr SidePaneKind side_pane_kinds[] = {
    {korvel_shortcuts_pane_get_type, "view-side-pane-shortcuts"},
    {korvel_tree_pane_get_type, "view-side-pane-tree"},
};

} // namespace

// ---- Rules

int korvel_window_toolbar_slot(bool show_toolbar, const std::array<bool, KORVEL_WINDOW_N_SELECTORS>& enabled)
{
    // Two negative results must be kept apart: -2 means that there is no toolbar at all, -1 that
    // the toolbar is shown without a selector.
    if (!show_toolbar)
        return -2;
    int slot = -1;
    // The enabled selector with the highest priority wins, and a tie would keep the lower slot.
    // With both enabled, slot 0 is taken first and then gives way to slot 1, whose priority 1 is
    // above 0, so the entry goes into the toolbar.
    for (int candidate = 0; candidate < KORVEL_WINDOW_N_SELECTORS; ++candidate)
        if (enabled[candidate] &&
            (slot == -1 || selector_kinds[candidate].priority > selector_kinds[slot].priority))
            slot = candidate;
    return slot;
}

// The slot must be a real table index. The -1 and -2 of korvel_window_toolbar_slot are not valid
// here.
const char* korvel_window_selector_preference(int slot)
{
    return selector_kinds[slot].preference;
}

const char* korvel_window_selector_toggle(int slot)
{
    return selector_kinds[slot].toggle;
}

// ---- Following the view

void korvel_window_bind_view_to_parts(KorvelWindow* window, GtkWidget* view)
{
    // Called for a new view, this binds the parts that exist at that moment. A part created later
    // binds itself to state.view, so the links come about whichever side is created first.
    KorvelWindow::State& state = window->state;
    for (GtkWidget* selector : state.selectors)
        if (selector)
            vek_binding_new(view, "selected-files", selector, "selected-files");
    if (state.side_pane)
        vek_binding_new(view, "selected-files", state.side_pane, "selected-files");
    if (state.statusbar)
        vek_binding_new(view, "statusbar-text", state.statusbar, "text");
}

// ---- The side pane

static void show_side_pane(KorvelWindow* window, GType type)
{
    // Replaces the open pane by one of the given type, or just closes it for G_TYPE_NONE.
    // Destroying the old pane also sets state.side_pane to null, through the "destroy" handler
    // connected below.
    KorvelWindow::State& state = window->state;
    if (state.side_pane)
        gtk_widget_destroy(state.side_pane);
    if (type != G_TYPE_NONE) {
        GtkWidget* pane = GTK_WIDGET(g_object_new(type, nullptr));
        state.side_pane = pane;
        // gtk_widget_destroyed writes null into the pointer it is given, so state.side_pane is
        // never left pointing to a destroyed pane, whoever destroys it.
        g_signal_connect(pane, "destroy", G_CALLBACK(gtk_widget_destroyed), &state.side_pane);
        korvel_component_set_ui_manager(KORVEL_COMPONENT(pane), state.ui_manager.get());
        vek_binding_new(window, "show-hidden", pane, "show-hidden");
        vek_binding_new(window, "current-directory", pane, "current-directory");
        connect_object(pane, "change-directory", korvel_window_set_current_directory, window);
        // The pane neither grows with the window nor can be made smaller than the size it
        // requests.
        gtk_paned_pack1(GTK_PANED(state.paned), pane, FALSE, FALSE);
        gtk_widget_show(pane);
        if (state.view)
            vek_binding_new(state.view, "selected-files", pane, "selected-files");
    }
    // Closing is saved as well, so a window that starts later does not bring back a pane that was
    // closed.
    g_object_set(state.preferences.get(), "last-side-pane",
                 type == G_TYPE_NONE ? void_name : g_type_name(type), nullptr);
}

// Finds the table entry by the action's name. The result points into the table itself, so a caller
// can compare entries by address; it is null for an action that belongs to no pane.
static const SidePaneKind* side_pane_of_toggle(GtkToggleAction* action)
{
    for (const SidePaneKind& kind : side_pane_kinds)
        if (g_str_equal(kind.toggle, gtk_action_get_name(GTK_ACTION(action))))
            return &kind;
    return nullptr;
}

void korvel_window_side_pane_toggled(KorvelWindow* window, GtkToggleAction* action)
{
    // Switching a toggle off closes the pane that is open, without looking at which toggle it was.
    // This is why the other toggles must be switched off quietly further down.
    if (!gtk_toggle_action_get_active(action)) {
        show_side_pane(window, G_TYPE_NONE);
        return;
    }
    const SidePaneKind* opened = side_pane_of_toggle(action);
    if (!opened)
        return;
    show_side_pane(window, opened->type());
    // At most one pane toggle may be on. Without the blocking, switching the other one off would
    // run this handler again, which would close the pane just opened and save "void".
    for (const SidePaneKind& kind : side_pane_kinds) {
        if (&kind == opened)
            continue;
        GtkAction* other = korvel_window_action(window, kind.toggle);
        // Only the toggle's own handler has the window as its data.
        g_signal_handlers_block_matched(other, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, window);
        gtk_toggle_action_set_active(GTK_TOGGLE_ACTION(other), FALSE);
        g_signal_handlers_unblock_matched(other, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, window);
    }
}

void korvel_window_init_side_pane_toggles(KorvelWindow* window)
{
    // The name is copied before any toggle is set, since opening a pane writes this preference
    // again.
    const std::string last = get_property<std::string>(window->state.preferences.get(), "last-side-pane");
    for (const SidePaneKind& kind : side_pane_kinds)
        if (last == g_type_name(kind.type()))
            korvel_window_set_toggle(window, kind.toggle, true);
}

gboolean korvel_window_toggle_sidepane(KorvelWindow* window)
{
    KorvelWindow::State& state = window->state;
    if (state.side_pane) {
        // The type has to be read before the toggles go off, because closing the pane clears
        // state.side_pane. The preference cannot serve instead: it becomes "void" on closing.
        state.remembered_side_pane = G_OBJECT_TYPE(state.side_pane);
        for (const SidePaneKind& kind : side_pane_kinds)
            korvel_window_set_toggle(window, kind.toggle, false);
        return TRUE;
    }
    // Zero means that no pane was closed this way in this window yet. Then the saved name decides,
    // and if it is "void" or unknown, the first pane of the table is used.
    if (state.remembered_side_pane == 0) {
        const std::string last = get_property<std::string>(state.preferences.get(), "last-side-pane");
        state.remembered_side_pane = side_pane_kinds[0].type();
        for (const SidePaneKind& kind : side_pane_kinds)
            if (last == g_type_name(kind.type()))
                state.remembered_side_pane = kind.type();
    }
    for (const SidePaneKind& kind : side_pane_kinds)
        korvel_window_set_toggle(window, kind.toggle, kind.type() == state.remembered_side_pane);
    return TRUE;
}

// ---- Location selectors and the toolbar

// A selector asks for the folder's context menu, which the view has.
static void popup_folder_menu(KorvelWindow* window)
{
    // The check also covers a window without a view, as a GObject type check is false for null.
    if (KORVEL_IS_STANDARD_VIEW(window->state.view))
        korvel_standard_view_popup_folder_menu(KORVEL_STANDARD_VIEW(window->state.view));
}

static GtkWidget* create_selector(KorvelWindow* window, int slot)
{
    // Creates the selector of a slot and connects it to the window, but does not place it: the
    // caller puts it either into the toolbar or into the view box.
    KorvelWindow::State& state = window->state;
    GtkWidget* selector =
        GTK_WIDGET(g_object_new(selector_kinds[slot].type(), "ui-manager", state.ui_manager.get(), nullptr));
    state.selectors[slot] = selector;
    // Each slot has its own pointer cleared on destruction, so a non-null entry in state.selectors
    // is a live widget.
    g_signal_connect(selector, "destroy", G_CALLBACK(gtk_widget_destroyed), &state.selectors[slot]);
    vek_binding_new(window, "current-directory", selector, "current-directory");
    connect_object(selector, "change-directory", korvel_window_set_current_directory, window);
    connect_object(selector, "popup-folder-menu", popup_folder_menu, window);
    if (state.view)
        vek_binding_new(state.view, "selected-files", selector, "selected-files");
    return selector;
}

// Puts the toolbar in place, with the selector at its end when there is one.
static void show_location_toolbar(KorvelWindow* window, GtkWidget* selector)
{
    KorvelWindow::State& state = window->state;
    // The UI manager keeps its own reference to the toolbar, so the same widget comes back on each
    // call and can be taken out of the table and attached again.
    GtkWidget* toolbar = gtk_ui_manager_get_widget(state.ui_manager.get(), "/location-toolbar");
    state.location_toolbar = toolbar;
    gtk_table_attach(GTK_TABLE(state.table), toolbar, 0, 1, toolbar_row, toolbar_row + 1,
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
    gtk_widget_show(toolbar);
    if (!selector)
        return;
    // The selector is wrapped in a tool item, with a separator before it; position -1 appends both
    // after the toolbar's own buttons. The expanding item gives the selector the width that is
    // left over.
    GtkToolItem* separator = gtk_separator_tool_item_new();
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar), separator, -1);
    gtk_widget_show(GTK_WIDGET(separator));
    GtkToolItem* item = gtk_tool_item_new();
    gtk_tool_item_set_expand(item, TRUE);
    gtk_container_add(GTK_CONTAINER(item), selector);
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar), item, -1);
    gtk_widget_show(GTK_WIDGET(item));
    // The toolbar outlives its selector, so the two helper items must go along with the selector.
    // Otherwise each rebuild would leave one more separator and an empty item behind.
    connect_object(selector, "destroy", gtk_widget_destroy, GTK_WIDGET(separator));
    connect_object(selector, "destroy", gtk_widget_destroy, GTK_WIDGET(item));
}

static void rebuild_selectors(KorvelWindow* window)
{
    // Builds all selectors anew from the preferences, not from the state of the actions, so a
    // caller must save its change before calling this.
    KorvelWindow::State& state = window->state;
    KorvelPreferences* preferences = state.preferences.get();
    std::array<bool, KORVEL_WINDOW_N_SELECTORS> enabled{};
    for (int slot = 0; slot < KORVEL_WINDOW_N_SELECTORS; ++slot)
        enabled[slot] = get_property<gboolean>(preferences, selector_kinds[slot].preference);
    const int toolbar_slot =
        korvel_window_toolbar_slot(get_property<gboolean>(preferences, "show-toolbar"), enabled);

    // The toolbar must leave the table before it can be attached again. The pointer is cleared in
    // the same step and stays null if no toolbar is wanted.
    if (GtkWidget* toolbar = std::exchange(state.location_toolbar, nullptr))
        gtk_container_remove(GTK_CONTAINER(state.table), toolbar);

    for (int slot = 0; slot < KORVEL_WINDOW_N_SELECTORS; ++slot) {
        if (state.selectors[slot])
            gtk_widget_destroy(state.selectors[slot]);
        if (!enabled[slot] || !g_type_is_a(selector_kinds[slot].type(), KORVEL_TYPE_LOCATION_BAR))
            continue;
        GtkWidget* selector = create_selector(window, slot);
        // With the toolbar shown and both selectors enabled, the entry goes into the toolbar and
        // the buttons into the view box. With the toolbar hidden the slot is -2, which equals no
        // index, so every enabled selector goes into the view box.
        if (slot == toolbar_slot)
            show_location_toolbar(window, selector);
        else
            gtk_box_pack_start(GTK_BOX(state.view_box), selector, FALSE, FALSE, 0);
        gtk_widget_show(selector);
    }
    // The toolbar is wanted but both selectors are off, so the loop above had no occasion to show
    // it.
    if (toolbar_slot == -1)
        show_location_toolbar(window, nullptr);
}

void korvel_window_selector_toggled(KorvelWindow* window, GtkToggleAction* action)
{
    // Saved first, because the rebuild reads the preferences.
    for (const SelectorKind& kind : selector_kinds)
        if (g_str_equal(kind.toggle, gtk_action_get_name(GTK_ACTION(action))))
            g_object_set(window->state.preferences.get(), kind.preference,
                         gtk_toggle_action_get_active(action), nullptr);
    rebuild_selectors(window);
}

void korvel_window_toolbar_toggled(KorvelWindow* window, GtkToggleAction* action)
{
    g_object_set(window->state.preferences.get(), "show-toolbar", gtk_toggle_action_get_active(action),
                 nullptr);
    rebuild_selectors(window);
}

// ---- Asking for a location

static GtkWidget* path_entry_of(GtkWidget* widget)
{
    // Searches the widget tree depth first and gives the first path entry, or null when there is
    // none.
    if (KORVEL_IS_PATH_ENTRY(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    for (GtkWidget* child : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(widget))))
        if (!found)
            found = path_entry_of(child);
    return found;
}

static void open_chosen_location(KorvelWindow* window, KorvelLocationDialog* dialog)
{
    KorvelFile* file = korvel_location_dialog_get_selected_file(dialog);
    if (!file)
        return;
    // The reference keeps the file usable while the window changes folder or the launch and its
    // error dialog run.
    const Ref<KorvelFile> chosen = retain(file);
    if (korvel_file_is_directory(chosen.get())) {
        korvel_window_set_current_directory(window, chosen.get());
        return;
    }
    // Only hidden here; korvel_window_open_location still destroys the dialog once this returns.
    gtk_widget_hide(GTK_WIDGET(dialog));
    Error error;
    if (!korvel_file_launch(chosen.get(), window, error.out()))
        korvel_dialogs_show_error(window, error.get(), _("Failed to launch \"%s\""),
                                  korvel_file_get_display_name(chosen.get()));
}

void korvel_window_open_location(KorvelWindow* window, const char* initial_text)
{
    KorvelWindow::State& state = window->state;
    // The selectors are asked in slot order, buttons before entry, and the first one that takes
    // the focus ends the request. The dialog is for the case that none does.
    for (GtkWidget* selector : state.selectors)
        if (selector && korvel_location_bar_accept_focus(KORVEL_LOCATION_BAR(selector), initial_text))
            return;

    GtkWidget* dialog = korvel_location_dialog_new();
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(window));
    korvel_location_dialog_set_selected_file(KORVEL_LOCATION_DIALOG(dialog), state.current_directory.get());
    if (initial_text) {
        gtk_widget_show(dialog);
        // Taking the focus can select the whole text of an entry, so the text and the cursor are
        // set afterwards. Position -1 is the end: after "/" the cursor stands at 1, and the next
        // typed character follows it instead of replacing it.
        GtkWidget* entry = path_entry_of(dialog);
        gtk_widget_grab_focus(entry);
        gtk_entry_set_text(GTK_ENTRY(entry), initial_text);
        gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    }
    // The window, and the dialog with it, may be destroyed while the dialog runs.
    const Ref<KorvelWindow> alive = retain(window);
    const Ref<GtkWidget> held = retain(dialog);
    // If the dialog is destroyed while it runs, gtk_dialog_run returns GTK_RESPONSE_NONE, so
    // nothing is opened then.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
        open_chosen_location(window, KORVEL_LOCATION_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

// ---- The status bar

void korvel_window_statusbar_toggled(KorvelWindow* window, GtkToggleAction* action)
{
    // Compares the wanted state with whether a status bar exists, so a toggle that is already
    // fulfilled creates or destroys nothing and only saves the preference.
    KorvelWindow::State& state = window->state;
    const bool active = gtk_toggle_action_get_active(action);
    if (!active && state.statusbar) {
        gtk_widget_destroy(state.statusbar);
    } else if (active && !state.statusbar) {
        state.statusbar = korvel_statusbar_new();
        g_signal_connect(state.statusbar, "destroy", G_CALLBACK(gtk_widget_destroyed), &state.statusbar);
        gtk_table_attach(GTK_TABLE(state.table), state.statusbar, 0, 1, statusbar_row, statusbar_row + 1,
                         GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
        gtk_widget_show(state.statusbar);
        // Without a view yet, korvel_window_bind_view_to_parts makes this link when the view is
        // created.
        if (state.view)
            vek_binding_new(state.view, "statusbar-text", state.statusbar, "text");
    }
    g_object_set(state.preferences.get(), "last-statusbar-visible", active, nullptr);
}

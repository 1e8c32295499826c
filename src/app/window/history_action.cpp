/*
 * Makes the tool item for an action and, each time its drop-down is about to open, sends a fresh
 * menu through the action's signal before handing it to the button. The history connects to that
 * signal and fills the menu.
 */
#include "app/window/history_action.h"

#include "base/signal.h"

struct KorvelHistoryAction {
    GtkAction parent;
};

struct KorvelHistoryActionClass {
    GtkActionClass parent;
};

DEFINE_TYPE(KorvelHistoryAction, korvel_history_action, GTK_TYPE_ACTION)

namespace {

enum Signal { SHOW_MENU, N_SIGNALS };

guint signals[N_SIGNALS];

} // namespace

// The button's menu is replaced by one that the owner fills, on the button's screen, before it opens.
static void show_menu(KorvelHistoryAction* action, GtkMenuToolButton* button)
{
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_screen(GTK_MENU(menu), gtk_widget_get_screen(GTK_WIDGET(button)));
    // Handlers run within this call, so the menu is complete when the button receives it.
    g_signal_emit(action, signals[SHOW_MENU], 0, menu);
    gtk_menu_tool_button_set_menu(button, menu);
}

static GtkWidget* create_tool_item(GtkAction* action)
{
    GtkWidget* button = GTK_WIDGET(g_object_new(GTK_TYPE_MENU_TOOL_BUTTON, nullptr));
    // A menu tool button without a menu has an insensitive arrow, so an empty one serves until the
    // first opening.
    gtk_menu_tool_button_set_menu(GTK_MENU_TOOL_BUTTON(button), gtk_menu_new());
    connect_object(button, "show-menu", show_menu, KORVEL_HISTORY_ACTION(action));
    return button;
}

static void korvel_history_action_class_init(KorvelHistoryActionClass* klass)
{
    GTK_ACTION_CLASS(klass)->create_tool_item = create_tool_item;
    // GtkUIManager compares this type with that of the item it holds, so it must match what
    // create_tool_item makes.
    GTK_ACTION_CLASS(klass)->toolbar_item_type = GTK_TYPE_MENU_TOOL_BUTTON;
    signals[SHOW_MENU] = add_signal(klass, "show-menu", {GTK_TYPE_MENU});
}

static void korvel_history_action_init(KorvelHistoryAction*) {}

Ref<GtkAction> korvel_history_action_new(const char* name, const char* label, const char* tooltip,
                                         const char* stock_id)
{
    g_return_val_if_fail(name != nullptr, nullptr);
    return adopt(GTK_ACTION(g_object_new(KORVEL_TYPE_HISTORY_ACTION, "name", name, "label", label, "tooltip",
                                         tooltip, "stock-id", stock_id, nullptr)));
}

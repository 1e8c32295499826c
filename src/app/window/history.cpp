/*
 * Keeps the visited folders as a current slot between two lists, and steps through them when the
 * actions or their menu items are activated. A folder set from outside goes through
 * set_current_directory, which puts the old one on the back list and drops the forward list,
 * unless the new one is next ahead. Steps made by the history itself go through move, which shifts
 * the folders first and then asks for the change. The two actions are made once with the history;
 * setting an action group only moves them between groups.
 */
#include "app/window/history.h"

#include "app/window/file_icon.h"
#include "app/window/history_action.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"

#include <deque>

struct KorvelHistory {
    GObject parent;

    struct State {
        // Empty until a folder is set. The lists take only folders that leave this slot, so they
        // hold no empty entries.
        Ref<KorvelFile> current_directory;
        Ref<GtkActionGroup> action_group;
        Ref<GtkAction> back;
        Ref<GtkAction> forward;
        // Both nearest first.
        std::deque<Ref<KorvelFile>> back_list;
        std::deque<Ref<KorvelFile>> forward_list;
        std::vector<Connection> action_handlers;
    } state;
};

struct KorvelHistoryClass {
    GObjectClass parent;
};

static void navigator_init(KorvelNavigatorInterface* iface);

DEFINE_TYPE(KorvelHistory, korvel_history, G_TYPE_OBJECT,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init))

static constexpr int menu_icon_size = 16;
// Under this key a menu item keeps its distance from the current folder, in steps counted from 1.
static constexpr const char* index_key = "korvel-history-index";

enum class Direction { BACK, FORWARD };

static std::deque<Ref<KorvelFile>>& list_of(KorvelHistory* history, Direction direction)
{
    return direction == Direction::BACK ? history->state.back_list : history->state.forward_list;
}

static void update_sensitivity(KorvelHistory* history)
{
    KorvelHistory::State& state = history->state;
    gtk_action_set_sensitive(state.back.get(), !state.back_list.empty());
    gtk_action_set_sensitive(state.forward.get(), !state.forward_list.empty());
}

// Moves up to `steps` folders from one list through the current slot to the other, then asks to go there.
static void move(KorvelHistory* history, Direction direction, int steps)
{
    KorvelHistory::State& state = history->state;
    std::deque<Ref<KorvelFile>>& from = list_of(history, direction);
    std::deque<Ref<KorvelFile>>& to =
        list_of(history, direction == Direction::BACK ? Direction::FORWARD : Direction::BACK);
    // With C current, B and A behind it and two steps back, the first step makes B current with C
    // ahead, the second makes A current with B and C ahead. The loop ends early when the list runs
    // out, so too large a number goes to its far end.
    for (; steps > 0 && !from.empty(); --steps) {
        if (state.current_directory)
            to.push_front(std::move(state.current_directory));
        state.current_directory = std::move(from.front());
        from.pop_front();
    }
    // The slot is filled before the request goes out. A listener that answers by setting this same
    // folder on the history then meets the equality check in set_current_directory, and the step
    // is not recorded as a new visit.
    if (state.current_directory)
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(history), state.current_directory.get());
    update_sensitivity(history);
}

static KorvelFile* get_current_directory(KorvelNavigator* navigator)
{
    return KORVEL_HISTORY(navigator)->state.current_directory.get();
}

static void set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    KorvelHistory* history = KORVEL_HISTORY(navigator);
    KorvelHistory::State& state = history->state;
    if (state.current_directory == directory)
        return;
    // Opening the folder next ahead counts as going forward and keeps the rest of the list. With D
    // and E ahead, opening D leaves E reachable, while opening E clears both and records a new
    // visit.
    if (!state.forward_list.empty() && state.forward_list.front() == directory) {
        move(history, Direction::FORWARD, 1);
    } else {
        gtk_action_set_sensitive(state.forward.get(), FALSE);
        state.forward_list.clear();
        // The first folder has no predecessor, so "back" becomes sensitive only with the second
        // one. Setting none also lands here and puts the last folder on the back list.
        if (state.current_directory) {
            state.back_list.push_front(std::move(state.current_directory));
            gtk_action_set_sensitive(state.back.get(), TRUE);
        }
        state.current_directory = retain(directory);
    }
    g_object_notify(G_OBJECT(history), "current-directory");
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = get_current_directory;
    iface->set_current_directory = set_current_directory;
}

static void go_back(KorvelHistory* history)
{
    move(history, Direction::BACK, 1);
}

static void go_forward(KorvelHistory* history)
{
    move(history, Direction::FORWARD, 1);
}

static int item_index(GtkMenuItem* item)
{
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), index_key));
}

// Handlers take the history first and the emitting item after it.
static void back_item_activated(KorvelHistory* history, GtkMenuItem* item)
{
    move(history, Direction::BACK, item_index(item));
}

static void forward_item_activated(KorvelHistory* history, GtkMenuItem* item)
{
    move(history, Direction::FORWARD, item_index(item));
}

// Items follow the order of the list, nearest first, and each is bound to its position, not to its
// folder: the third item moves three steps. The numbers fit the lists as they are when the menu is
// filled.
static void fill_menu(KorvelHistory* history, GtkMenu* menu, Direction direction)
{
    // The action has set the menu's screen before asking for the items, so the icons come from the
    // right theme.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(menu));
    const auto activated = direction == Direction::BACK ? back_item_activated : forward_item_activated;
    int index = 0;
    for (const Ref<KorvelFile>& folder : list_of(history, direction)) {
        GtkWidget* item = korvel_file_menu_item_new(folder.get(), screen, menu_icon_size);
        g_object_set_data(G_OBJECT(item), index_key, GINT_TO_POINTER(++index));
        connect_object(item, "activate", activated, history);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
}

static void show_back_menu(KorvelHistory* history, GtkMenu* menu)
{
    fill_menu(history, menu, Direction::BACK);
}

static void show_forward_menu(KorvelHistory* history, GtkMenu* menu)
{
    fill_menu(history, menu, Direction::FORWARD);
}

GtkActionGroup* korvel_history_get_action_group(KorvelHistory* history)
{
    g_return_val_if_fail(KORVEL_IS_HISTORY(history), nullptr);
    return history->state.action_group.get();
}

void korvel_history_set_action_group(KorvelHistory* history, GtkActionGroup* action_group)
{
    g_return_if_fail(KORVEL_IS_HISTORY(history));
    g_return_if_fail(action_group == nullptr || GTK_IS_ACTION_GROUP(action_group));
    KorvelHistory::State& state = history->state;
    if (state.action_group == action_group)
        return;
    // The actions leave the old group while the history still holds a reference to it. Given none
    // as the new group, they stay with the history and can be added to another later.
    if (state.action_group) {
        gtk_action_group_remove_action(state.action_group.get(), state.back.get());
        gtk_action_group_remove_action(state.action_group.get(), state.forward.get());
    }
    state.action_group = retain(action_group);
    if (action_group) {
        // An accelerator named here is used in place of one that the stock item may bring.
        gtk_action_group_add_action_with_accel(action_group, state.back.get(), "<alt>Left");
        gtk_action_group_add_action_with_accel(action_group, state.forward.get(), "<alt>Right");
    }
    g_object_notify(G_OBJECT(history), "action-group");
}

// Goes through the setters, so that both changes are notified. Dispose may run more than once; the
// second time both setters find nothing set and return early.
static void dispose(GObject* object)
{
    KorvelHistory* history = KORVEL_HISTORY(object);
    set_current_directory(KORVEL_NAVIGATOR(history), nullptr);
    korvel_history_set_action_group(history, nullptr);
    G_OBJECT_CLASS(parent_class<KorvelHistory>)->dispose(object);
}

static void finalize(GObject* object)
{
    // The actions may outlive the history in a toolbar or a menu.
    KORVEL_HISTORY(object)->state.action_handlers.clear();
    finalize_instance<KorvelHistory>(object);
}

static void korvel_history_class_init(KorvelHistoryClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    G_OBJECT_CLASS(klass)->finalize = finalize;
    install_properties<KorvelHistory>(
        klass,
        {
            property<korvel_history_get_action_group, korvel_history_set_action_group>(g_param_spec_object(
                "action-group", "action-group", "action-group", GTK_TYPE_ACTION_GROUP, G_PARAM_READWRITE)),
            property<get_current_directory, set_current_directory>("current-directory"),
        });
}

static void korvel_history_init(KorvelHistory* history)
{
    KorvelHistory::State& state = history->state;
    state.back = korvel_history_action_new("back", _("Back"), _("Go to the previous visited folder"),
                                           GTK_STOCK_GO_BACK);
    state.forward = korvel_history_action_new("forward", _("Forward"), _("Go to the next visited folder"),
                                              GTK_STOCK_GO_FORWARD);
    // These connections are kept in the state because they have to be cut by hand in finalize.
    state.action_handlers.push_back(connect_signal(state.back.get(), "activate", go_back, history));
    state.action_handlers.push_back(connect_signal(state.back.get(), "show-menu", show_back_menu, history));
    state.action_handlers.push_back(connect_signal(state.forward.get(), "activate", go_forward, history));
    state.action_handlers.push_back(
        connect_signal(state.forward.get(), "show-menu", show_forward_menu, history));
    // A new action is sensitive, but both lists are still empty.
    gtk_action_set_sensitive(state.back.get(), FALSE);
    gtk_action_set_sensitive(state.forward.get(), FALSE);
}

Ref<KorvelHistory> korvel_history_new()
{
    // The Ref takes over the reference that g_object_new returns and adds none.
    return adopt(KORVEL_HISTORY(g_object_new(KORVEL_TYPE_HISTORY, nullptr)));
}

#include "app/window/trash_action.h"

#include "app/core/model/file.h"
#include "base/i18n.h"
#include "base/signal.h"

struct KorvelTrashAction {
    GtkAction parent;

    struct State {
        Ref<KorvelFile> trash;
        Connection trash_changed;
    } state;
};

struct KorvelTrashActionClass {
    GtkActionClass parent;
};

DEFINE_TYPE(KorvelTrashAction, korvel_trash_action, GTK_TYPE_ACTION)

// The size of the trash's root is the number of items in it.
static void update_icon(KorvelTrashAction* action)
{
    const bool empty = korvel_file_get_info(action->state.trash.get())->size == 0;
    g_object_set(action, "stock-id", empty ? "korvel-trash-empty" : "korvel-trash-full", nullptr);
}

static void finalize(GObject* object)
{
    KorvelTrashAction::State& state = KORVEL_TRASH_ACTION(object)->state;
    if (state.trash) {
        state.trash_changed.disconnect();
        korvel_file_unwatch(state.trash.get());
    }
    finalize_instance<KorvelTrashAction>(object);
}

// After the properties, so that the icon of the trash as it is replaces the initial one.
static void constructed(GObject* object)
{
    if (G_OBJECT_CLASS(parent_class<KorvelTrashAction>)->constructed)
        G_OBJECT_CLASS(parent_class<KorvelTrashAction>)->constructed(object);
    KorvelTrashAction* action = KORVEL_TRASH_ACTION(object);
    KorvelTrashAction::State& state = action->state;
    state.trash = korvel_file_get_for_path(korvel_vfs_path_get_for_trash().get(), nullptr);
    if (!state.trash)
        return;
    korvel_file_watch(state.trash.get());
    state.trash_changed = connect_signal(state.trash.get(), "changed", update_icon, action);
    update_icon(action);
}

static void korvel_trash_action_class_init(KorvelTrashActionClass* klass)
{
    G_OBJECT_CLASS(klass)->constructed = constructed;
    G_OBJECT_CLASS(klass)->finalize = finalize;
}

static void korvel_trash_action_init(KorvelTrashAction*) {}

Ref<GtkAction> korvel_trash_action_new()
{
    return adopt(GTK_ACTION(g_object_new(KORVEL_TYPE_TRASH_ACTION, "name", "open-trash", "label", _("T_rash"),
                                         "tooltip", _("Display the contents of the trash can"), "stock-id",
                                         "korvel-trash-full", nullptr)));
}

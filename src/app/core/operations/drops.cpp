/*
 * Asks the user what to do with dropped files and carries out the answer. korvel_dnd_ask builds a
 * menu of the allowed built-in actions, the extensions' actions and Cancel, runs it and returns
 * the built-in action that was picked. korvel_dnd_perform takes a single action and passes the
 * paths to the application when the target is a folder, or runs the target with them when it is a
 * program. An extension's action works through its own menu item and comes back as 0, which leaves
 * the caller nothing to perform.
 */
#include "app/core/operations/drops.h"

#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "base/error.h"
#include "base/i18n.h"
#include "extensions/menu_provider.h"
#include "extensions/provider_factory.h"

namespace {

// One built-in choice. `action` is a single bit to test against the allowed mask; a null
// `icon_name` gives an item without an image.
struct DropEntry {
    GdkDragAction action;
    const char* label;
    const char* icon_name;
};

// The menu keeps this order. N_ only marks the labels for translation; append_entries translates
// them when it builds the items.
const DropEntry drop_entries[] = {
    {GDK_ACTION_COPY, N_("_Copy here"), "stock_folder-copy"},
    {GDK_ACTION_MOVE, N_("_Move here"), "stock_folder-move"},
    {GDK_ACTION_LINK, N_("_Link here"), nullptr},
};

constexpr const char* action_key = "dnd-action";

} // namespace

static void append_item(GtkWidget* menu, GtkWidget* item)
{
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
}

// Each item carries its action as object data and writes it through `chosen` when activated, so
// `chosen` must stay valid for as long as the menu can be used.
static void append_entries(GtkWidget* menu, GdkDragAction allowed, GdkDragAction* chosen)
{
    for (const DropEntry& entry : drop_entries) {
        // With copy and link allowed the mask is 2 | 8 = 10: those two pass, and move (4) is
        // skipped.
        if (!(allowed & entry.action))
            continue;
        GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(_(entry.label));
        if (entry.icon_name)
            gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                          gtk_image_new_from_icon_name(entry.icon_name, GTK_ICON_SIZE_MENU));
        g_object_set_data(G_OBJECT(item), action_key, GINT_TO_POINTER(entry.action));
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkWidget* activated, GdkDragAction* result) {
                             *result = GdkDragAction(
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(activated), action_key)));
                         }),
                         chosen);
        append_item(menu, item);
    }
    append_item(menu, gtk_separator_menu_item_new());
}

// The extensions' actions for the dropped files, when every one of them is a file that the program knows:
// an extension is handed file objects, and making them would examine every dropped path.
static void append_extension_actions(GtkWidget* menu, GtkWidget* widget, KorvelFile* folder,
                                     const KorvelVfsPathList& paths)
{
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    // gtk_widget_get_toplevel returns the topmost widget even when that is no window, and the
    // providers are handed a GtkWindow. Without one the menu just lacks their actions.
    if (!gtk_widget_is_toplevel(toplevel) || !GTK_IS_WINDOW(toplevel))
        return;
    std::vector<KorvelxFileInfo*> files;
    files.reserve(paths.size());
    for (const Ref<KorvelVfsPath>& path : paths) {
        // One unknown path leaves out the extensions for the whole drop; a shortened list would
        // let them act on fewer files than were dropped.
        KorvelFile* file = korvel_file_cache_lookup(path.get());
        if (!file)
            return;
        files.push_back(KORVELX_FILE_INFO(file));
    }
    const Ref<KorvelxProviderFactory> factory = korvelx_provider_factory_get_default();
    // Without any extension action a second separator would directly follow the one from
    // append_entries.
    bool any = false;
    for (const Ref<KorvelxMenuProvider>& provider :
         korvelx_provider_factory_list<KorvelxMenuProvider>(factory.get(), KORVELX_TYPE_MENU_PROVIDER)) {
        for (const Ref<GtkAction>& action : korvelx_menu_provider_get_dnd_actions(
                 provider.get(), GTK_WINDOW(toplevel), KORVELX_FILE_INFO(folder), files)) {
            append_item(menu, gtk_action_create_menu_item(action.get()));
            any = true;
        }
    }
    if (any)
        append_item(menu, gtk_separator_menu_item_new());
}

GdkDragAction korvel_dnd_ask(GtkWidget* widget, KorvelFile* folder, const KorvelVfsPathList& paths,
                             guint32 time, GdkDragAction actions)
{
    g_return_val_if_fail(GTK_IS_WIDGET(widget), GdkDragAction(0));
    g_return_val_if_fail(KORVEL_IS_FILE(folder), GdkDragAction(0));

    // Other code can run while the menu is up and may destroy the widget; the reference keeps the
    // object valid until the function returns.
    const Ref<GtkWidget> alive = retain(widget);
    // Stays 0 unless a built-in item is activated, since Cancel and the extensions' items do not
    // write to it.
    GdkDragAction chosen = GdkDragAction(0);
    GtkWidget* menu = gtk_menu_new();
    append_entries(menu, actions, &chosen);
    append_extension_actions(menu, widget, folder, paths);
    append_item(menu, gtk_image_menu_item_new_from_stock(GTK_STOCK_CANCEL, nullptr));
    korvel_gtk_menu_run(GTK_MENU(menu), widget, nullptr, nullptr, 3, time);
    return chosen;
}

// For a program, `action` and `new_files` go unused. For a folder, the action must be exactly one
// of copy, move or link: a mask such as copy | move (2 | 4 = 6) matches no case and gives false,
// as 0 does.
bool korvel_dnd_perform(GtkWidget* widget, KorvelFile* file, const KorvelVfsPathList& paths,
                        GdkDragAction action, KorvelNewFilesClosure new_files)
{
    g_return_val_if_fail(GTK_IS_WIDGET(widget), false);
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);

    if (!korvel_file_is_directory(file)) {
        // A file that is neither a folder nor executable gives false without a dialog, while a
        // failed start below shows one first.
        if (!korvel_file_is_executable(file))
            return false;
        Error error;
        if (!korvel_file_execute(file, gtk_widget_get_screen(widget), paths, error.out())) {
            korvel_dialogs_show_error(widget, error.get(), _("Failed to execute file \"%s\""),
                                      korvel_file_get_display_name(file));
            return false;
        }
        return true;
    }

    const Ref<KorvelApplication> application = korvel_application_get();
    KorvelVfsPath* folder = korvel_file_get_path(file);
    switch (action) {
    case GDK_ACTION_COPY:
        korvel_application_copy_into(application.get(), widget, paths, folder, std::move(new_files));
        return true;
    case GDK_ACTION_MOVE:
        korvel_application_move_into(application.get(), widget, paths, folder, std::move(new_files));
        return true;
    case GDK_ACTION_LINK:
        korvel_application_link_into(application.get(), widget, paths, folder, std::move(new_files));
        return true;
    default:
        return false;
    }
}

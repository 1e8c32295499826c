#include "plugins/custom_actions/provider.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "extensions/dynamic_type.h"
#include "extensions/menu_provider.h"
#include "plugins/custom_actions/chooser.h"
#include "plugins/custom_actions/model.h"
#include "vfs/files/monitor.h"

#include <memory>

struct KorvelUcaContext {
    int ref_count = 1;
    std::vector<Ref<KorvelxFileInfo>> files;
    WeakRef<GtkWindow> window;
};

KorvelUcaContext* korvel_uca_context_new(GtkWindow* window, FileInfoSpan files)
{
    auto* context = new KorvelUcaContext;
    for (KorvelxFileInfo* file : files)
        context->files.push_back(retain(file));
    context->window.reset(window);
    return context;
}

KorvelUcaContext* korvel_uca_context_ref(KorvelUcaContext* context)
{
    g_return_val_if_fail(context != NULL, nullptr);
    ++context->ref_count;
    return context;
}

void korvel_uca_context_unref(KorvelUcaContext* context)
{
    g_return_if_fail(context != NULL);
    if (--context->ref_count == 0)
        delete context;
}

std::vector<KorvelxFileInfo*> korvel_uca_context_get_files(const KorvelUcaContext* context)
{
    g_return_val_if_fail(context != NULL, std::vector<KorvelxFileInfo*>());
    std::vector<KorvelxFileInfo*> files;
    for (const Ref<KorvelxFileInfo>& file : context->files)
        files.push_back(file.get());
    return files;
}

GtkWindow* korvel_uca_context_get_window(const KorvelUcaContext* context)
{
    g_return_val_if_fail(context != NULL, nullptr);
    return context->window.get();
}

namespace {

struct KorvelUcaProviderClass {
    GObjectClass parent;
};

} // namespace

struct KorvelUcaProvider {
    GObject parent;

    struct State {
        Ref<KorvelUcaModel> model;
        int actions_made = 0;
        // The folder to refresh when the newest command ends, and which command that is.
        std::optional<std::string> refresh_folder;
        guint newest_command = 0;
    } state;
};

static constexpr const char* row_key = "korvel-uca-row";
static constexpr const char* context_key = "korvel-uca-context";
static constexpr const char* folder_key = "korvel-uca-folder";

static void korvel_uca_provider_menu_init(KorvelxMenuProviderInterface* iface);
static void korvel_uca_provider_preferences_init(KorvelxPreferencesProviderInterface* iface);

DEFINE_DYNAMIC_TYPE(KorvelUcaProvider, korvel_uca_provider, G_TYPE_OBJECT,
                    implements(KORVELX_TYPE_MENU_PROVIDER, korvel_uca_provider_menu_init),
                    implements(KORVELX_TYPE_PREFERENCES_PROVIDER, korvel_uca_provider_preferences_init))

static void korvel_uca_provider_class_init(KorvelUcaProviderClass*) {}

static void korvel_uca_provider_init(KorvelUcaProvider* provider)
{
    provider->state.model = korvel_uca_model_get_default();
}

// Running a command.

static std::optional<std::string> local_path_of(KorvelxFileInfo* file)
{
    gchar* path = g_filename_from_uri(korvelx_file_info_get_uri(file).c_str(), nullptr, nullptr);
    return path ? std::optional(take_string(path)) : std::nullopt;
}

static void refresh(const std::string& folder)
{
    const Ref<KorvelVfsMonitor> monitor = korvel_vfs_monitor_get_default();
    if (const Ref<KorvelVfsPath> path = korvel_vfs_path_new(folder.c_str(), nullptr); monitor && path)
        korvel_vfs_monitor_feed(monitor.get(), KORVEL_VFS_MONITOR_EVENT_CHANGED, path.get());
}

// Reaps the child when it ends and, while it is the newest command of a provider that still lives,
// refreshes the folder that it ran in.
static void watch_command(KorvelUcaProvider* provider, GPid pid)
{
    const guint command = ++provider->state.newest_command;
    auto owner = std::make_shared<WeakRef<KorvelUcaProvider>>(provider);
    Source::child_exit(
        pid,
        [owner, command](int) {
            KorvelUcaProvider* provider = owner->get();
            if (!provider || provider->state.newest_command != command)
                return;
            gdk_threads_enter();
            if (const std::optional<std::string> folder =
                    std::exchange(provider->state.refresh_folder, std::nullopt))
                refresh(*folder);
            gdk_threads_leave();
        },
        300)
        .detach();
}

static void show_launch_error(GtkWindow* window, GtkAction* action, const Error& error)
{
    GtkWidget* dialog = gtk_message_dialog_new(
        window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_ERROR,
        GTK_BUTTONS_CLOSE, _("Failed to launch action \"%s\"."), gtk_action_get_label(action));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", error.message());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

static bool run_action(KorvelUcaProvider* provider, GtkAction* action, GtkTreeRowReference* row,
                       const KorvelUcaContext* context, GError** error)
{
    const std::vector<KorvelxFileInfo*> files = korvel_uca_context_get_files(context);
    GtkTreeIter iter;
    const TreePath path(gtk_tree_row_reference_get_path(row));
    gtk_tree_model_get_iter(GTK_TREE_MODEL(provider->state.model.get()), &iter, path.get());
    const std::optional<std::vector<std::string>> argv =
        korvel_uca_model_parse_argv(provider->state.model.get(), &iter, files, error);
    if (!argv)
        return false;

    std::optional<std::string> folder;
    if (!files.empty()) {
        folder = local_path_of(files.front());
        if (folder && !g_object_get_data(G_OBJECT(action), folder_key))
            folder = path_dirname(*folder);
    }
    GPid pid;
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    if (!g_spawn_async(c_str_or_null(folder), borrow_strv(*argv).data(), nullptr, flags, nullptr, nullptr,
                       &pid, error))
        return false;
    watch_command(provider, pid);
    provider->state.refresh_folder = std::move(folder);
    return true;
}

static void on_activate(KorvelUcaProvider* provider, GtkAction* action)
{
    auto* row = static_cast<GtkTreeRowReference*>(g_object_get_data(G_OBJECT(action), row_key));
    const auto* context =
        static_cast<const KorvelUcaContext*>(g_object_get_data(G_OBJECT(action), context_key));
    // The action outlives its row when the row is deleted while the menu is open.
    if (!row || !context || !gtk_tree_row_reference_valid(row))
        return;
    const Ref<GtkAction> keep_alive = retain(action);
    if (Error error; !run_action(provider, action, row, context, error.out()))
        show_launch_error(korvel_uca_context_get_window(context), action, error);
}

// The menus.

static GtkAction* make_action(KorvelUcaProvider* provider, GtkTreeModel* model, GtkTreePath* path)
{
    GtkTreeIter iter;
    gtk_tree_model_get_iter(model, &iter, path);
    gchar* name = nullptr;
    gchar* description = nullptr;
    gchar* stock_id = nullptr;
    gtk_tree_model_get(model, &iter, KORVEL_UCA_MODEL_COLUMN_NAME, &name, KORVEL_UCA_MODEL_COLUMN_DESCRIPTION,
                       &description, KORVEL_UCA_MODEL_COLUMN_STOCK_ID, &stock_id, -1);
    const std::string action_name = strprintf("KorvelUca::action-%d", ++provider->state.actions_made);
    GtkAction* action = gtk_action_new(action_name.c_str(), name, description, stock_id);
    g_free(name);
    g_free(description);
    g_free(stock_id);

    g_object_set_data_full(G_OBJECT(action), row_key, gtk_tree_row_reference_new(model, path),
                           GDestroyNotify(gtk_tree_row_reference_free));
    g_signal_connect_data(
        action, "activate", G_CALLBACK(on_activate), g_object_ref(provider),
        [](gpointer provider, GClosure*) { g_object_unref(provider); }, G_CONNECT_SWAPPED);
    return action;
}

static ActionList get_file_actions(KorvelxMenuProvider* menu_provider, GtkWindow* window, FileInfoSpan files)
{
    auto* provider = KORVEL_UCA_PROVIDER(menu_provider);
    GtkTreeModel* model = GTK_TREE_MODEL(provider->state.model.get());
    const std::vector<TreePath> paths = korvel_uca_model_match(provider->state.model.get(), files);

    ActionList actions(paths.size());
    KorvelUcaContext* context = nullptr;
    // Made from the last row to the first, as the names have always been numbered.
    for (size_t index = paths.size(); index-- > 0;) {
        actions[index] = adopt(make_action(provider, model, paths[index].get()));
        context = context ? korvel_uca_context_ref(context) : korvel_uca_context_new(window, files);
        g_object_set_data_full(G_OBJECT(actions[index].get()), context_key, context,
                               GDestroyNotify(korvel_uca_context_unref));
    }
    return actions;
}

static ActionList get_folder_actions(KorvelxMenuProvider* menu_provider, GtkWindow* window,
                                     KorvelxFileInfo* folder)
{
    KorvelxFileInfo* const files[] = {folder};
    ActionList actions = korvelx_menu_provider_get_file_actions(menu_provider, window, files);
    for (const Ref<GtkAction>& action : actions)
        g_object_set_data(G_OBJECT(action.get()), folder_key, GINT_TO_POINTER(TRUE));
    return actions;
}

static void korvel_uca_provider_menu_init(KorvelxMenuProviderInterface* iface)
{
    iface->get_file_actions = get_file_actions;
    iface->get_folder_actions = get_folder_actions;
}

static void open_chooser(GtkWindow* window, GtkAction*)
{
    GtkWidget* chooser = GTK_WIDGET(g_object_new(KORVEL_UCA_TYPE_CHOOSER, nullptr));
    gtk_window_set_transient_for(GTK_WINDOW(chooser), window);
    gtk_widget_show(chooser);
}

static void korvel_uca_provider_preferences_init(KorvelxPreferencesProviderInterface* iface)
{
    iface->get_actions = [](KorvelxPreferencesProvider*, GtkWindow* window) {
        ActionList actions;
        actions.push_back(adopt(gtk_action_new(
            "KorvelUca::manage-actions", _("Configure c_ustom actions..."),
            _("Setup custom actions that will appear in the file managers context menus"), nullptr)));
        connect_object(actions.back().get(), "activate", open_chooser, window);
        return actions;
    };
}

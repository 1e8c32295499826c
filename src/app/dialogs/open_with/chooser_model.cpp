/*
 * Scans the installed launchers on a worker thread and turns them, once, into the two groups of
 * rows. Construction starts the thread and a repeating timer; the thread fills the result list in
 * the model's state and then raises a flag. The timer's callback sees the flag, joins the thread,
 * asks the MIME database for the recommended applications and appends both groups on the main
 * thread. Whether the thread is still joinable is what the model reports as loading. Finalizing
 * stops the timer first and then the thread, since both work on the model's state.
 */
#include "app/dialogs/open_with/chooser_model.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/source.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/applications.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

using Applications = std::vector<Ref<KorvelVfsMimeApplication>>;

// The parent instance must stay the first member: GObject casts take a pointer to one type for a
// pointer to the other.
struct KorvelChooserModel {
    GtkTreeStore parent;

    struct State {
        Ref<KorvelVfsMimeInfo> mime_info;
        Source poll;
        std::thread worker;
        // The two flags may be read by one thread while the other writes them, so they are atomic.
        // Each goes from false to true at most once and is never reset.
        std::atomic<bool> finished = false;
        std::atomic<bool> cancelled = false;
        // The worker's answer: written by the worker before it sets `finished`, read after the join.
        Applications scanned;
    } state;
};

struct KorvelChooserModelClass {
    GtkTreeStoreClass parent;
};

DEFINE_TYPE(KorvelChooserModel, korvel_chooser_model, GTK_TYPE_TREE_STORE)

// Every desktop file below `folder`, read as an application whose id is its relative path with "-" for
// "/"; those that claim no type are of no use here.
static void scan_folder(const std::string& folder, const std::string& prefix, Applications& found,
                        const std::atomic<bool>& cancelled)
{
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened adds nothing and is not reported as an error.
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        // Looked at before each entry at every depth, so a cancelled scan unwinds soon; the break
        // still reaches closedir.
        if (cancelled)
            break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        // stat follows symbolic links, so a linked launcher or folder counts like a real one,
        // while a dangling link fails here and is skipped.
        if (stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // The prefix grows with the depth: "kde/editor.desktop" below the top folder gets the
            // id "kde-editor.desktop".
            scan_folder(path, prefix + name + "-", found, cancelled);
        } else if (S_ISREG(info.st_mode) && name.ends_with(".desktop")) {
            const std::string desktop_id = prefix + name;
            auto application = korvel_vfs_mime_application_new_from_file(path.c_str(), desktop_id.c_str());
            if (application && !korvel_vfs_mime_application_get_mime_types(application.get()).empty())
                found.push_back(std::move(application));
        }
    }
    closedir(dir);
}

// An application without a name counts as "", because strcmp in the sort must not be given null.
static const char* name_of(const Ref<KorvelVfsMimeApplication>& application)
{
    const char* name = korvel_vfs_mime_handler_get_name(KORVEL_VFS_MIME_HANDLER(application.get()));
    return name ? name : "";
}

// The worker thread. The user's folder comes first, so its launchers hide installed ones of the same id.
static Applications scan_applications(const std::atomic<bool>& cancelled)
{
    Applications result;
    std::unordered_set<std::string> ids;
    for (const std::string& folder : extra_resource_lookup_all(YOLM_RESOURCE_DATA, "applications/")) {
        Applications found;
        scan_folder(folder, "", found, cancelled);
        for (Ref<KorvelVfsMimeApplication>& application : found) {
            const auto flags = korvel_vfs_mime_handler_get_flags(KORVEL_VFS_MIME_HANDLER(application.get()));
            if (!(flags & KORVEL_VFS_MIME_HANDLER_HIDDEN) &&
                ids.insert(korvel_vfs_mime_application_get_desktop_id(application.get())).second)
                result.push_back(std::move(application));
        }
        if (cancelled)
            break;
    }
    // This is byte order, not the locale's, so "Zip" comes before "archive". Equal names keep the
    // order in which they were found.
    std::ranges::stable_sort(
        result, [](const auto& a, const auto& b) { return std::strcmp(name_of(a), name_of(b)) < 0; });
    return result;
}

static void append_group(KorvelChooserModel* model, const char* title, const char* icon,
                         const Applications& applications)
{
    GtkTreeStore* store = GTK_TREE_STORE(model);
    GtkTreeIter group;
    // The null parent makes this a top-level row and -1 puts it after the existing ones, so the
    // order of the calls is the order of the groups.
    gtk_tree_store_insert_with_values(store, &group, nullptr, -1, KORVEL_CHOOSER_MODEL_COLUMN_NAME, title,
                                      KORVEL_CHOOSER_MODEL_COLUMN_ICON, icon,
                                      KORVEL_CHOOSER_MODEL_COLUMN_WEIGHT, PANGO_WEIGHT_SEMIBOLD,
                                      KORVEL_CHOOSER_MODEL_COLUMN_WEIGHT_SET, TRUE, -1);
    GtkTreeIter row;
    if (applications.empty()) {
        gtk_tree_store_insert_with_values(store, &row, &group, -1, KORVEL_CHOOSER_MODEL_COLUMN_NAME,
                                          _("None available"), KORVEL_CHOOSER_MODEL_COLUMN_STYLE,
                                          PANGO_STYLE_ITALIC, KORVEL_CHOOSER_MODEL_COLUMN_STYLE_SET, TRUE,
                                          -1);
        return;
    }
    GtkIconTheme* icon_theme = gtk_icon_theme_get_default();
    for (const Ref<KorvelVfsMimeApplication>& application : applications) {
        auto* handler = KORVEL_VFS_MIME_HANDLER(application.get());
        // The tree store copies the strings and takes its own reference to the application, so the
        // caller's list may go afterwards.
        gtk_tree_store_insert_with_values(store, &row, &group, -1, KORVEL_CHOOSER_MODEL_COLUMN_NAME,
                                          korvel_vfs_mime_handler_get_name(handler),
                                          KORVEL_CHOOSER_MODEL_COLUMN_ICON,
                                          korvel_vfs_mime_handler_lookup_icon_name(handler, icon_theme),
                                          KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, application.get(), -1);
    }
}

// Returns true to be called again and false once the rows are in, which ends the timer and keeps
// the groups from being appended twice.
static bool poll_worker(KorvelChooserModel* model)
{
    auto& state = model->state;
    if (!state.finished)
        return true;
    // The flag is the last thing the thread sets, so this hardly waits. From here on the model no
    // longer counts as loading, although the rows are still to come; that is why the notification
    // is sent only after both groups are in.
    state.worker.join();
    const Applications scanned = std::move(state.scanned);

    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    const Applications recommended =
        korvel_vfs_mime_database_get_applications(database.get(), state.mime_info.get());
    // Keeps an application from showing in both groups: with a, b and c scanned and b recommended,
    // the other group gets a and c.
    std::unordered_set<std::string> recommended_ids;
    for (const auto& application : recommended)
        recommended_ids.insert(korvel_vfs_mime_application_get_desktop_id(application.get()));
    Applications other;
    std::ranges::copy_if(scanned, std::back_inserter(other), [&](const auto& application) {
        return !recommended_ids.contains(korvel_vfs_mime_application_get_desktop_id(application.get()));
    });

    append_group(model, _("Recommended Applications"), "preferences-desktop-default-applications",
                 recommended);
    append_group(model, _("Other Applications"), "gnome-applications", other);
    g_object_notify(G_OBJECT(model), "loading");
    return false;
}

static void start_loading(KorvelChooserModel* model)
{
    auto& state = model->state;
    // The thread gets a plain reference into the model, which does not keep the model alive, so
    // finalize has to join before the state goes. `finished` must be set after `scanned`, since
    // the main thread takes it as the sign that the list is complete.
    state.worker = std::thread([&state] {
        state.scanned = scan_applications(state.cancelled);
        state.finished = true;
    });
    state.poll = Source::timeout(
        200, [model] { return poll_worker(model); }, 300);
}

Ref<KorvelChooserModel> korvel_chooser_model_new(KorvelVfsMimeInfo* mime_info)
{
    return adopt(
        KORVEL_CHOOSER_MODEL(g_object_new(KORVEL_TYPE_CHOOSER_MODEL, "mime-info", mime_info, nullptr)));
}

bool korvel_chooser_model_get_loading(KorvelChooserModel* model)
{
    g_return_val_if_fail(KORVEL_IS_CHOOSER_MODEL(model), false);
    return model->state.worker.joinable();
}

KorvelVfsMimeInfo* korvel_chooser_model_get_mime_info(KorvelChooserModel* model)
{
    g_return_val_if_fail(KORVEL_IS_CHOOSER_MODEL(model), nullptr);
    return model->state.mime_info.get();
}

static void set_mime_info(KorvelChooserModel* model, KorvelVfsMimeInfo* mime_info)
{
    if (!model->state.mime_info && mime_info)
        model->state.mime_info = retain(mime_info);
}

bool korvel_chooser_model_remove(KorvelChooserModel* model, GtkTreeIter* iter, GError** error)
{
    g_return_val_if_fail(KORVEL_IS_CHOOSER_MODEL(model), false);
    KorvelVfsMimeApplication* application = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(model), iter, KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, &application,
                       -1);
    if (!application)
        return true;
    // gtk_tree_model_get hands out a new reference, which is adopted here so that every return
    // path releases it.
    const Ref<KorvelVfsMimeApplication> held = adopt(application);
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    if (!korvel_vfs_mime_database_remove_application(database.get(), application, error))
        return false;
    // Reached only when the launcher is gone; on failure the row stays and `error` tells why. GTK
    // moves `iter` on to the next row of the group, or makes it invalid if there is none.
    gtk_tree_store_remove(GTK_TREE_STORE(model), iter);
    return true;
}

static void korvel_chooser_model_constructed(GObject* object)
{
    G_OBJECT_CLASS(parent_class<KorvelChooserModel>)->constructed(object);
    // GObject sets construct properties before it calls this, so the MIME type is in place before
    // the timer can ask for it.
    start_loading(KORVEL_CHOOSER_MODEL(object));
}

static void korvel_chooser_model_finalize(GObject* object)
{
    auto& state = KORVEL_CHOOSER_MODEL(object)->state;
    // With the timer gone no callback can reach the dying model. The thread must then be joined
    // before the state is destroyed: it still writes there, and destroying a joinable std::thread
    // ends the program.
    state.poll.cancel();
    if (state.worker.joinable()) {
        state.cancelled = true;
        state.worker.join();
    }
    finalize_instance<KorvelChooserModel>(object);
}

static void korvel_chooser_model_class_init(KorvelChooserModelClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->constructed = korvel_chooser_model_constructed;
    object_class->finalize = korvel_chooser_model_finalize;
    install_properties<KorvelChooserModel>(
        klass,
        {
            property<korvel_chooser_model_get_loading>(
                g_param_spec_boolean("loading", "loading", "loading", true, G_PARAM_READABLE)),
            property<korvel_chooser_model_get_mime_info, set_mime_info>(g_param_spec_boxed(
                "mime-info", "mime-info", "mime-info", KORVEL_VFS_TYPE_MIME_INFO, param_construct_only)),
        });
}

static void korvel_chooser_model_init(KorvelChooserModel* model)
{
    // One type for each column, in the order of KorvelChooserModelColumn; a change to one needs
    // the same change in the other.
    GType types[] = {G_TYPE_STRING,    G_TYPE_STRING,  KORVEL_VFS_TYPE_MIME_APPLICATION,
                     PANGO_TYPE_STYLE, G_TYPE_BOOLEAN, PANGO_TYPE_WEIGHT,
                     G_TYPE_BOOLEAN};
    gtk_tree_store_set_column_types(GTK_TREE_STORE(model), KORVEL_CHOOSER_MODEL_N_COLUMNS, types);
}

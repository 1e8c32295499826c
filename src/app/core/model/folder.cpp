/*
 * Keeps a map of the files in a directory in step with two sources: events from a watch on the
 * directory, and signals from the shared file monitor. A reload lists the directory, compares the
 * result with the map, swaps the map and then emits what was added and removed. Single events
 * change one entry without a listing. A deletion seen by the watch is not handled on the spot: the
 * file is destroyed, and the monitor's "file-destroyed" then takes it out of the map. Signal
 * handlers can drop references to the folder, so functions that emit and go on hold one of their
 * own.
 */
#include "app/core/model/folder.h"

#include "app/core/model/file_monitor.h"
#include "base/error.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "vfs/files/monitor.h"
#include "vfs/files/scandir.h"

#include <vector>

struct KorvelFolder {
    GtkObject parent;

    struct State {
        Ref<KorvelFile> directory;
        KorvelFolderFiles files;
        // Of the last listing.
        Error error;

        Ref<KorvelFileMonitor> file_monitor;
        Connection file_changed;
        Connection file_destroyed;
        Ref<KorvelVfsMonitor> vfs_monitor;
        // Null while no watch is set; watch() and dispose both go by this.
        KorvelVfsMonitorHandle* watch = nullptr;
    } state;
};

DEFINE_TYPE(KorvelFolder, korvel_folder, GTK_TYPE_OBJECT)

namespace {

enum Signal { ERROR, FILES_ADDED, FILES_REMOVED, N_SIGNALS };

guint signals[N_SIGNALS];

// The folder of a directory file, which holds no reference to it.
const GQuark folder_quark = g_quark_from_static_string("korvel-folder");

} // namespace

// Emits nothing for an empty list, so handlers can count on at least one file.
static void emit_files(KorvelFolder* folder, Signal signal, const std::vector<KorvelFile*>& files)
{
    if (!files.empty())
        g_signal_emit(folder, signals[signal], 0, borrow_list(files).get());
}

// The list is a single link on the stack, so a handler must copy what it wants to keep.
static void emit_one(KorvelFolder* folder, Signal signal, KorvelFile* file)
{
    GList link{.data = file, .next = nullptr, .prev = nullptr};
    g_signal_emit(folder, signals[signal], 0, &link);
}

// The monitor reports files from everywhere, hence the comparison. A change of the directory that
// is held back by a freeze does not arrive here, as the thaw emits only "files-changed".
static void on_file_changed(KorvelFolder* folder, KorvelFile* file)
{
    if (file == folder->state.directory)
        korvel_folder_reload(folder);
}

static void on_file_destroyed(KorvelFolder* folder, KorvelFile* file)
{
    const Ref<KorvelFolder> alive = retain(folder);
    // Without its directory the folder has nothing to follow. Destroying it runs dispose, which
    // ends the watch and both connections.
    if (file == folder->state.directory) {
        gtk_object_destroy(GTK_OBJECT(folder));
        return;
    }
    // The node keeps the file alive while listeners drop their rows.
    if (auto node = folder->state.files.extract(file))
        emit_one(folder, FILES_REMOVED, file);
}

// Sorts an event into three cases: it concerns the directory itself, a file already in the map, or
// a path that the folder does not hold. The first two act on the file object; the last adds a
// file, unless the event is a deletion.
static void on_watch_event(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent event,
                           KorvelVfsPath* folder_path, KorvelVfsPath* event_path, gpointer data)
{
    KorvelFolder* folder = KORVEL_FOLDER(data);
    const Ref<KorvelFolder> alive = retain(folder);
    const bool deleted = event == KORVEL_VFS_MONITOR_EVENT_DELETED;

    KorvelFile* target = nullptr;
    if (korvel_vfs_path_equal(folder_path, event_path)) {
        target = folder->state.directory.get();
    } else if (KorvelFile* known = korvel_file_cache_lookup(event_path);
               known && folder->state.files.contains(known)) {
        target = known;
    }
    if (target) {
        // The map's reference can go while the file is being destroyed, because
        // on_file_destroyed() takes the entry out.
        const Ref<KorvelFile> file = retain(target);
        if (deleted)
            korvel_file_destroy(file.get());
        else
            korvel_file_reload(file.get());
        return;
    }
    if (deleted)
        return;
    // An object kept from a file of the same name that went describes the old file, and one made before the
    // folder heard of the file may too: it is read anew at once, so that the type that listeners see
    // without a query, as the folder tree does, is what the file is now.
    if (KorvelFile* lingering = korvel_file_cache_lookup(event_path)) {
        korvel_file_invalidate(lingering);
        korvel_file_refresh(lingering);
    }
    if (Ref<KorvelFile> file = korvel_file_get_for_path(event_path, nullptr)) {
        // The pointer is taken before the reference is moved into the map. The file is in the map
        // before the signal goes out, so a handler that reads the folder's files finds it there.
        KorvelFile* added = file.get();
        folder->state.files.emplace(added, std::move(file));
        emit_one(folder, FILES_ADDED, added);
    }
}

// Called by each reload, but adds a watch only when there is none. The callback gets the folder as
// a plain pointer without a reference, so dispose has to remove the watch.
static void watch(KorvelFolder* folder)
{
    auto& state = folder->state;
    if (!state.watch)
        state.watch = korvel_vfs_monitor_add_directory(
            state.vfs_monitor.get(), korvel_file_get_path(state.directory.get()), on_watch_event, folder);
}

// Can run more than once, first through gtk_object_destroy() and again when the last reference
// goes, so the watch is set to null as it is removed.
static void korvel_folder_dispose(GObject* object)
{
    auto& state = KORVEL_FOLDER(object)->state;
    state.file_changed.disconnect();
    state.file_destroyed.disconnect();
    if (state.watch)
        korvel_vfs_monitor_remove(state.vfs_monitor.get(), std::exchange(state.watch, nullptr));
    // Cleared only if it still names this folder. Once a destroyed folder has detached itself, the
    // directory may be given a new one, and a second dispose of the old folder must not detach
    // that.
    if (state.directory && g_object_get_qdata(G_OBJECT(state.directory.get()), folder_quark) == object)
        g_object_set_qdata(G_OBJECT(state.directory.get()), folder_quark, nullptr);
    G_OBJECT_CLASS(parent_class<KorvelFolder>)->dispose(object);
}

static void korvel_folder_class_init(KorvelFolderClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_folder_dispose;

    install_properties<KorvelFolder>(klass, {property<korvel_folder_get_loading>(g_param_spec_boolean(
                                                "loading", "loading", "loading", false, G_PARAM_READABLE))});
    // With G_SIGNAL_RUN_LAST, the function in the class slot runs after handlers that were
    // connected in the ordinary way.
    const auto slot = [](glong offset) {
        return SignalOptions{.flags = G_SIGNAL_RUN_LAST, .class_offset = offset};
    };
    signals[ERROR] =
        add_signal(klass, "error", {G_TYPE_POINTER}, slot(G_STRUCT_OFFSET(KorvelFolderClass, error)));
    signals[FILES_ADDED] = add_signal(klass, "files-added", {G_TYPE_POINTER},
                                      slot(G_STRUCT_OFFSET(KorvelFolderClass, files_added)));
    signals[FILES_REMOVED] = add_signal(klass, "files-removed", {G_TYPE_POINTER},
                                        slot(G_STRUCT_OFFSET(KorvelFolderClass, files_removed)));
}

static void korvel_folder_init(KorvelFolder* folder)
{
    auto& state = folder->state;
    // The monitor is shared through a weak reference, so this one keeps it in being for the
    // connections below.
    state.file_monitor = korvel_file_monitor_get_default();
    state.file_changed = connect_signal(state.file_monitor.get(), "file-changed", on_file_changed, folder);
    state.file_destroyed =
        connect_signal(state.file_monitor.get(), "file-destroyed", on_file_destroyed, folder);
    state.vfs_monitor = korvel_vfs_monitor_get_default();
}

Ref<KorvelFolder> korvel_folder_get_for_file(KorvelFile* directory)
{
    g_return_val_if_fail(KORVEL_IS_FILE(directory), nullptr);
    if (gpointer existing = g_object_get_qdata(G_OBJECT(directory), folder_quark))
        return retain(KORVEL_FOLDER(existing));

    Ref<KorvelFolder> folder = sink(KORVEL_FOLDER(g_object_new(KORVEL_TYPE_FOLDER, nullptr)));
    folder->state.directory = retain(directory);
    // Attached before the reload, which emits signals: code that asks for this directory's folder
    // meanwhile gets this one and does not make a second.
    g_object_set_qdata(G_OBJECT(directory), folder_quark, folder.get());
    korvel_folder_reload(folder.get());
    return folder;
}

KorvelFile* korvel_folder_get_corresponding_file(KorvelFolder* folder)
{
    g_return_val_if_fail(KORVEL_IS_FOLDER(folder), nullptr);
    return folder->state.directory.get();
}

// Returns the folder's own map, not a copy. A reload replaces its contents, so iterators must not
// be kept across one.
const KorvelFolderFiles& korvel_folder_get_files(KorvelFolder* folder)
{
    static const KorvelFolderFiles none;
    g_return_val_if_fail(KORVEL_IS_FOLDER(folder), none);
    return folder->state.files;
}

bool korvel_folder_get_loading(KorvelFolder* folder)
{
    g_return_val_if_fail(KORVEL_IS_FOLDER(folder), false);
    return false;
}

const GError* korvel_folder_get_error(KorvelFolder* folder)
{
    g_return_val_if_fail(KORVEL_IS_FOLDER(folder), nullptr);
    return folder->state.error.get();
}

namespace {

// `added` borrows from `files`; its pointers stay good when the map is moved into the folder, as
// the references move along.
struct Listing {
    // Each once.
    KorvelFolderFiles files;
    // Those that the folder did not hold.
    std::vector<KorvelFile*> added;
};

} // namespace

// Leaves the folder's map as it was, so that the caller can compare old and new, but sets the
// folder's error and gives the files that stay their new info.
static Listing list_files(KorvelFolder* folder)
{
    auto& state = folder->state;
    Listing listing;
    const std::vector<Ref<KorvelVfsInfo>> infos =
        korvel_vfs_listdir_sync_fast(korvel_file_get_path(state.directory.get()), state.error.out());
    listing.files.reserve(infos.size());
    for (const Ref<KorvelVfsInfo>& info : infos) {
        Ref<KorvelFile> file = korvel_file_get_for_info(info.get());
        // Taken first, since try_emplace() moves the reference away. A file that comes up twice is
        // skipped the second time, which keeps the counts that the reload compares exact.
        KorvelFile* key = file.get();
        if (!listing.files.try_emplace(key, std::move(file)).second)
            continue;
        // What stays may have changed in any way that a listing cannot see.
        if (state.files.contains(key))
            korvel_file_replace_info(key, info.get());
        else
            listing.added.push_back(key);
    }
    return listing;
}

void korvel_folder_reload(KorvelFolder* folder)
{
    g_return_if_fail(KORVEL_IS_FOLDER(folder));
    const Ref<KorvelFolder> alive = retain(folder);
    auto& state = folder->state;
    // Watched before it is listed, so that nothing made meanwhile goes unseen.
    watch(folder);

    // The files that stay are announced as one batch.
    korvel_file_monitor_set_frozen(true);
    Listing listing = list_files(folder);
    // A failure does not end the reload: the steps below still run, so the files held until now
    // are announced as removed.
    if (state.error)
        g_signal_emit(folder, signals[ERROR], 0, state.error.get());

    // Listed files less the added ones are those that stay. With a, b, c held and b, c, d listed,
    // 3 - 1 = 2 differs from 3, so the loop looks for what went and finds a. With a, b held and a,
    // b, d listed, 3 - 1 = 2 matches and the loop is skipped.
    std::vector<KorvelFolderFiles::node_type> removed;
    // Unless every file that the folder held was listed again.
    if (listing.files.size() - listing.added.size() != state.files.size()) {
        // The iterator moves on before its entry is extracted, which would invalidate it. The
        // extracted nodes hold the references that keep the files alive through "files-removed".
        for (auto entry = state.files.begin(); entry != state.files.end();) {
            const auto current = entry++;
            if (!listing.files.contains(current->first))
                removed.push_back(state.files.extract(current));
        }
    }
    // Swapped in before "files-added" and "files-removed", so their handlers already see the new
    // contents.
    state.files = std::move(listing.files);

    emit_files(folder, FILES_ADDED, listing.added);
    std::vector<KorvelFile*> gone;
    for (const auto& node : removed)
        gone.push_back(node.key());
    emit_files(folder, FILES_REMOVED, gone);
    // Pairs with the freeze above, so no path may return in between. Thawing after both signals
    // means that listeners know the new set of files before the batch of changes arrives, unless
    // someone else still holds a freeze.
    korvel_file_monitor_set_frozen(false);
    g_object_notify(G_OBJECT(folder), "loading");
}

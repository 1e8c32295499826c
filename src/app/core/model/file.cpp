/*
 * Keeps a table of the files in use, by path, and answers questions about them from a record read
 * from the disk. The table does not own the files: a file enters it when it is made and leaves it
 * when it is finalized. Queries that need more than a listing's record call korvel_file_refresh
 * first, which renews a stale record silently. Reloads, renames, watch events and records from
 * outside change the record too, and announce it by signal. State that few files need, such as
 * emblems, image size and the watch, sits in Extras.
 */
#include "app/core/model/file.h"

#include "app/core/model/file_monitor.h"
#include "app/core/toolkit.h"
#include "base/i18n.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "vfs/files/monitor.h"
#include "vfs/files/utils.h"
#include "vfs/mime/applications.h"
#include "vfs/mime/database.h"
#include "widgets/icon_names.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <unistd.h>

namespace {

// What only some files need, made on first use: a folder of many files holds few of these.
struct Extras {
    Ref<KorvelMetafile> metafile;
    // The user's emblems, once read from the metadata store.
    std::optional<std::vector<std::string>> emblems;
    std::optional<KorvelFileImageMetaData> image;

    // Calls of korvel_file_watch that have not been undone yet. A rename swaps the handle and
    // leaves this count alone.
    int watch_count = 0;
    Ref<KorvelVfsMonitor> vfs_monitor;
    // Has to be removed through vfs_monitor, so the monitor is let go after it.
    KorvelVfsMonitorHandle* watch = nullptr;
};

} // namespace

// The GObject part comes first, since GObject casts between an instance and its parent by address.
struct KorvelFile {
    GObject parent;

    struct State {
        // Never null once the file is made. Its path is the file's identity.
        Ref<KorvelVfsInfo> info;
        // The last refresh, in tenths of a second since the epoch.
        guint32 stamp = 0;
        KorvelFileThumbState thumb_state = KORVEL_FILE_THUMB_STATE_UNKNOWN;
        // Guards against emitting "destroy" from within its own emission.
        bool destroying = false;
        // Made by extras(). Code that merely looks, such as remove_watch and the getter of the
        // image size, tests for null instead of making it.
        std::unique_ptr<Extras> extras;
    } state;
};

static void file_info_init(KorvelxFileInfoInterface* iface);

DEFINE_TYPE(KorvelFile, korvel_file, G_TYPE_OBJECT,
            implements<KorvelxFileInfoInterface>(KORVELX_TYPE_FILE_INFO, file_info_init))

namespace {

// The table holds a reference to each path and none to the files.
using FileTable = std::unordered_map<Ref<KorvelVfsPath>, KorvelFile*, KorvelVfsPathHash, KorvelVfsPathEqual>;

guint destroy_signal;

// What every ownership test asks about.
uid_t effective_uid;

// A link's record is read again once it is this old, in tenths of a second.
constexpr guint32 link_lifetime = 10;

// Names that the file adds itself, and that are never stored.
constexpr const char* automatic_emblems[] = {"emblem-symbolic-link", "emblem-noread", "emblem-nowrite",
                                             "emblem-desktop"};

} // namespace

// Lives for the program: a file that outlives main() still finds it.
static FileTable& file_table()
{
    static auto* table = new FileTable;
    return *table;
}

static KorvelVfsUserManager* user_manager()
{
    static const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    return manager.get();
}

// Microseconds divided by 100000 are tenths of a second. The cut to 32 bits drops the high part:
// 1,700,000,000 s is 17,000,000,000 tenths, stored as 4,115,098,112. Stamps therefore serve for
// differences, which unsigned arithmetic gets right across a wrap, and not as absolute times.
static guint32 now_stamp()
{
    return guint32(g_get_real_time() / 100000);
}

static KorvelVfsInfo* info_of(KorvelFile* file)
{
    return file->state.info.get();
}

static bool has_flag(KorvelFile* file, KorvelVfsFileFlags flag)
{
    return (info_of(file)->flags & flag) != 0;
}

static bool is_link(const KorvelVfsInfo* info)
{
    return info->type == KORVEL_VFS_FILE_TYPE_SYMLINK || (info->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK);
}

// Reads nothing itself. A listing's hint is stale at any age and a link after a second, as its
// target can change while the link does not. A full record of an ordinary file never goes stale;
// it is renewed by a reload, a watch event or a replacement.
static bool is_stale(KorvelFile* file)
{
    const KorvelVfsInfo* info = info_of(file);
    if (info->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT)
        return true;
    // A link stamped 1000 is fresh at 1009 and stale at 1010. A file made from a record alone has
    // stamp 0, so in practice its link counts as old at once.
    return is_link(info) && now_stamp() - file->state.stamp >= link_lifetime;
}

// The interface's signals exist once the class has been made.
static void emit_changed(KorvelFile* file)
{
    static const guint changed_signal = g_signal_lookup("changed", KORVEL_TYPE_FILE);
    g_signal_emit(file, changed_signal, 0);
}

static void emit_renamed(KorvelFile* file)
{
    static const guint renamed_signal = g_signal_lookup("renamed", KORVEL_TYPE_FILE);
    g_signal_emit(file, renamed_signal, 0);
}

static bool in_trash(const KorvelVfsPath* path)
{
    return korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
}

// Replaces the record by an edited copy: records may be shared with worker threads, which only read them.
template <typename Edit>
static void edit_info(KorvelFile* file, Edit edit)
{
    // The copy is edited before it is swapped in, so a holder of the old record goes on seeing it
    // unchanged. No signal is sent, here or by the callers.
    Ref<KorvelVfsInfo> copy = korvel_vfs_info_copy(info_of(file));
    edit(*copy);
    file->state.info = std::move(copy);
}

// Runs when korvel_file_destroy asks for it and again when the last reference goes, so it must
// bear repetition. The record and the watch stay until finalize, so handlers of "destroy" still
// see a whole file.
static void korvel_file_dispose(GObject* object)
{
    KorvelFile* file = KORVEL_FILE(object);
    if (!file->state.destroying) {
        file->state.destroying = true;
        g_signal_emit(file, destroy_signal, 0);
        // Cleared, so that a file which survives its destruction can be destroyed again.
        file->state.destroying = false;
    }
    G_OBJECT_CLASS(parent_class<KorvelFile>)->dispose(object);
}

static Extras& extras(KorvelFile* file)
{
    auto& extras = file->state.extras;
    if (!extras)
        extras = std::make_unique<Extras>();
    return *extras;
}

// Leaves watch_count as it is, which lets korvel_file_rename set a new watch for the same
// watchers. The handle is cleared as it is passed on, so a second call removes nothing.
static void remove_watch(KorvelFile* file)
{
    if (!file->state.extras)
        return;
    Extras& state = *file->state.extras;
    if (state.watch)
        korvel_vfs_monitor_remove(state.vfs_monitor.get(), std::exchange(state.watch, nullptr));
    state.vfs_monitor.reset();
}

static void korvel_file_finalize(GObject* object)
{
    KorvelFile* file = KORVEL_FILE(object);
    // Kept through a destroy, which a file that is made again outlives.
    remove_watch(file);
    // A newer file may have taken the path meanwhile; its entry stays.
    FileTable& table = file_table();
    if (const auto entry = table.find(korvel_file_get_path(file));
        entry != table.end() && entry->second == file)
        table.erase(entry);
    finalize_instance<KorvelFile>(object);
}

static void korvel_file_class_init(KorvelFileClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->dispose = korvel_file_dispose;
    object_class->finalize = korvel_file_finalize;

    effective_uid = geteuid();

    install_properties<KorvelFile>(
        klass, {property<korvel_file_dup_uri>(g_param_spec_string(
                   "string-representation", "String Representation",
                   "String representation of this object instance", nullptr, G_PARAM_READABLE))});
    // An emission started from within a running one would restart the first because of
    // G_SIGNAL_NO_RECURSE; the destroying flag keeps dispose from doing that.
    destroy_signal = add_signal(klass, "destroy", {},
                                {.flags = G_SIGNAL_RUN_CLEANUP | G_SIGNAL_NO_RECURSE | G_SIGNAL_NO_HOOKS,
                                 .class_offset = G_STRUCT_OFFSET(KorvelFileClass, destroy)});
}

// The record is still null here. korvel_file_get_for_info sets it right after making the object,
// before the table can lead anyone to the file.
static void korvel_file_init(KorvelFile*) {}

// Obtaining files.

KorvelFile* korvel_file_cache_lookup(const KorvelVfsPath* path)
{
    // The result is borrowed and must be retained by whoever keeps it. A destroyed file that is
    // still held is found too, because finalize and not destroy clears the entry.
    g_return_val_if_fail(path != NULL, nullptr);
    const FileTable& table = file_table();
    const auto entry = table.find(path);
    return entry != table.end() ? entry->second : nullptr;
}

Ref<KorvelFile> korvel_file_get_for_info(KorvelVfsInfo* info)
{
    g_return_val_if_fail(info != NULL, nullptr);
    // The existing file is retained before its signal goes out, because a handler may drop the
    // reference that kept it alive. A record that matches the one held is ignored and causes no
    // signal.
    if (KorvelFile* existing = korvel_file_cache_lookup(info->path.get())) {
        Ref<KorvelFile> file = retain(existing);
        if (!korvel_vfs_info_matches(info_of(existing), info)) {
            existing->state.info = retain(info);
            emit_changed(existing);
        }
        return file;
    }
    Ref<KorvelFile> file = adopt(KORVEL_FILE(g_object_new(KORVEL_TYPE_FILE, nullptr)));
    file->state.info = retain(info);
    file_table().emplace(info->path, file.get());
    return file;
}

Ref<KorvelFile> korvel_file_get_for_path(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    // A known file is returned without a look at the disk, so it may be gone there by now.
    if (KorvelFile* existing = korvel_file_cache_lookup(path))
        return retain(existing);
    const Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path_fast(path, error);
    if (!info)
        return nullptr;
    Ref<KorvelFile> file = korvel_file_get_for_info(info.get());
    // Without the stamp, a link just read would count as old and be read again by the next
    // refresh.
    file->state.stamp = now_stamp();
    return file;
}

Ref<KorvelFile> korvel_file_get_for_uri(const char* uri, GError** error)
{
    g_return_val_if_fail(uri != NULL, nullptr);
    const Ref<KorvelVfsPath> path = korvel_vfs_path_new(uri, error);
    return path ? korvel_file_get_for_path(path.get(), error) : nullptr;
}

Ref<KorvelFile> korvel_file_get_parent(KorvelFile* file, GError** error)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    KorvelVfsPath* parent = korvel_vfs_path_get_parent(korvel_file_get_path(file));
    if (!parent) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOENT, _("The root folder has no parent"));
        return nullptr;
    }
    return korvel_file_get_for_path(parent, error);
}

void korvel_file_list_free(GList* files)
{
    g_list_free_full(files, g_object_unref);
}

KorvelVfsPathList korvel_file_list_to_path_list(const GList* files)
{
    KorvelVfsPathList paths;
    for (KorvelFile* file : list_items<KorvelFile>(files))
        paths.push_back(retain(korvel_file_get_path(file)));
    return paths;
}

// The record and what it tells at once.

KorvelVfsInfo* korvel_file_get_info(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    // Borrowed, and good until the record is next replaced, which a refresh inside a later query
    // may do. Whoever holds it across such a call must retain it.
    return info_of(file);
}

KorvelVfsPath* korvel_file_get_path(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    return info_of(file)->path.get();
}

const char* korvel_file_get_display_name(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), "");
    return info_of(file)->display_name.c_str();
}

std::string korvel_file_dup_uri(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::string());
    return korvel_vfs_path_dup_uri(korvel_file_get_path(file));
}

bool korvel_file_is_hidden(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    return has_flag(file, KORVEL_VFS_FILE_FLAGS_HIDDEN);
}

// Does nothing to a fresh record, so queries can call it freely. It sends no signal, even when the
// facts have changed.
void korvel_file_refresh(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    if (!is_stale(file))
        return;
    if (Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path(korvel_file_get_path(file), nullptr))
        file->state.info = std::move(info);
    // The stamp moves after a failed read too. The old record then stays, and a link with a full
    // record is tried again after a second and not at each query.
    file->state.stamp = now_stamp();
}

// Queries.

KorvelVfsMimeInfo* korvel_file_get_mime_info(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    korvel_file_refresh(file);
    return info_of(file)->mime_info.get();
}

bool korvel_file_is_directory(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    const KorvelVfsFileType type = info_of(file)->type;
    // Other types are answered from the record at hand, even a listing's hint, so a listed folder
    // costs no read. The type is fetched again below, as the refresh may have replaced the record.
    if (type == KORVEL_VFS_FILE_TYPE_UNKNOWN || type == KORVEL_VFS_FILE_TYPE_SYMLINK)
        korvel_file_refresh(file);
    return info_of(file)->type == KORVEL_VFS_FILE_TYPE_DIRECTORY;
}

bool korvel_file_is_directory_cached(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    return info_of(file)->type == KORVEL_VFS_FILE_TYPE_DIRECTORY;
}

// Settles an undecided type and leaves a known one alone: a regular file stays regular. The hint
// flag is kept, so a hinted record is still read by the next refresh, which can overturn the
// assumption.
void korvel_file_assume_directory(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    const KorvelVfsFileType type = info_of(file)->type;
    if (type == KORVEL_VFS_FILE_TYPE_UNKNOWN || type == KORVEL_VFS_FILE_TYPE_SYMLINK)
        edit_info(file, [](KorvelVfsInfo& info) { info.type = KORVEL_VFS_FILE_TYPE_DIRECTORY; });
}

bool korvel_file_is_executable(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    // A listing's record takes every program type for executable.
    korvel_file_refresh(file);
    return has_flag(file, KORVEL_VFS_FILE_FLAGS_EXECUTABLE);
}

// Judges the record as it stands, without a refresh, because korvel_file_needs_reload has to ask
// this before anything is read.
static bool has_desktop_type(KorvelFile* file)
{
    const KorvelVfsMimeInfo* mime_info = info_of(file)->mime_info.get();
    return mime_info && strcmp(korvel_vfs_mime_info_get_name(mime_info), "application/x-desktop") == 0 &&
           strcmp(korvel_vfs_path_get_name(korvel_file_get_path(file)), ".directory") != 0;
}

bool korvel_file_is_desktop_file(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    korvel_file_refresh(file);
    return has_desktop_type(file);
}

// Takes both a stale record and a kind of file that depends on being read. A hinted record with a
// regular type gives false unless its MIME type is that of a desktop file.
bool korvel_file_needs_reload(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    const KorvelVfsFileType type = info_of(file)->type;
    return is_stale(file) && (has_desktop_type(file) || type == KORVEL_VFS_FILE_TYPE_UNKNOWN ||
                              type == KORVEL_VFS_FILE_TYPE_SYMLINK);
}

bool korvel_file_is_desktop(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    KorvelVfsPath* path = korvel_file_get_path(file);
    return desktop && !in_trash(path) &&
           korvel_vfs_path_dup_string(path) == korvel_vfs_canonicalize_filename(desktop);
}

bool korvel_file_is_chmodable(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    korvel_file_refresh(file);
    return (effective_uid == 0 || effective_uid == info_of(file)->uid) &&
           !in_trash(korvel_file_get_path(file));
}

bool korvel_file_is_renameable(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    KorvelVfsPath* path = korvel_file_get_path(file);
    if (korvel_vfs_path_is_root(path) || in_trash(path))
        return false;
    // A rename writes to the folder and not to the file, so the parent's write flag decides, and a
    // read-only file may still be renamed.
    const Ref<KorvelFile> parent = korvel_file_get_parent(file, nullptr);
    if (!parent)
        return false;
    korvel_file_refresh(parent.get());
    return has_flag(parent.get(), KORVEL_VFS_FILE_FLAGS_WRITABLE);
}

gint64 korvel_file_get_date(KorvelFile* file, KorvelFileDateType type)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), -1);
    korvel_file_refresh(file);
    switch (type) {
    case KORVEL_FILE_DATE_ACCESSED:
        return info_of(file)->atime;
    case KORVEL_FILE_DATE_CHANGED:
        return info_of(file)->ctime;
    case KORVEL_FILE_DATE_MODIFIED:
        return info_of(file)->mtime;
    }
    return -1;
}

std::string korvel_file_get_date_string(KorvelFile* file, KorvelFileDateType type, KorvelDateStyle style)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::string());
    return korvel_util_humanize_file_time(korvel_file_get_date(file, type), style);
}

// With no default case, a compiler that checks switches over enumerations can point out a type
// added later. Values outside the enumeration share the space with the unknown type.
static char type_letter(KorvelVfsFileType type)
{
    switch (type) {
    case KORVEL_VFS_FILE_TYPE_REGULAR:
        return '-';
    case KORVEL_VFS_FILE_TYPE_DIRECTORY:
        return 'd';
    case KORVEL_VFS_FILE_TYPE_SYMLINK:
        return 'l';
    case KORVEL_VFS_FILE_TYPE_CHARDEV:
        return 'c';
    case KORVEL_VFS_FILE_TYPE_BLOCKDEV:
        return 'b';
    case KORVEL_VFS_FILE_TYPE_FIFO:
        return 'f';
    case KORVEL_VFS_FILE_TYPE_SOCKET:
        return 's';
    case KORVEL_VFS_FILE_TYPE_DOOR:
        return 'D';
    case KORVEL_VFS_FILE_TYPE_PORT:
        return 'P';
    case KORVEL_VFS_FILE_TYPE_UNKNOWN:
        break;
    }
    return ' ';
}

std::string korvel_file_get_mode_string(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::string());
    korvel_file_refresh(file);
    const KorvelVfsInfo* info = info_of(file);
    std::string text(10, '-');
    text[0] = type_letter(info->type);
    // The mask walks from the owner's read bit, 0400, down to the others' execute bit, 0001, and
    // place % 3 picks the letter. A folder of mode 0754 gives drwxr-xr--.
    for (int place = 0; place < 9; ++place) {
        if (info->mode & (0400 >> place))
            text[1 + place] = "rwx"[place % 3];
    }
    // The special bits share the execute positions and overwrite what the loop put there: a
    // regular file of mode 0755 with the set-user bit gives -rwsr-xr-x.
    if (info->mode & KORVEL_VFS_FILE_MODE_SUID)
        text[3] = 's';
    if (info->mode & KORVEL_VFS_FILE_MODE_SGID)
        text[6] = 's';
    if (info->mode & KORVEL_VFS_FILE_MODE_STICKY)
        text[9] = 't';
    return text;
}

std::string korvel_file_get_size_string(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::string());
    korvel_file_refresh(file);
    return korvel_vfs_humanize_size(gint64(info_of(file)->size));
}

std::string korvel_file_get_meta_info_string(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::string());
    std::vector<std::string> parts;
    // Uses the image size left on the file earlier and reads nothing. An image of 640 by 480 whose
    // record is still a listing's yields 640x480 alone; a file with neither part yields an empty
    // string.
    const std::optional<KorvelFileImageMetaData> image = korvel_file_get_image_meta_data(file);
    if (image && image->valid && image->width > 0 && image->height > 0)
        parts.push_back(strprintf("%dx%d", image->width, image->height));
    // A listing's record knows no size, and this is asked for while drawing: it does not read the file.
    if (!has_flag(file, KORVEL_VFS_FILE_FLAGS_TYPE_HINT))
        parts.push_back(korvel_vfs_humanize_size(gint64(info_of(file)->size)));
    return join(parts, " ");
}

Ref<KorvelVfsUser> korvel_file_get_user(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    korvel_file_refresh(file);
    return korvel_vfs_user_manager_get_user_by_id(user_manager(), info_of(file)->uid);
}

Ref<KorvelVfsGroup> korvel_file_get_group(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    korvel_file_refresh(file);
    return korvel_vfs_user_manager_get_group_by_id(user_manager(), info_of(file)->gid);
}

KorvelVfsVolume* korvel_file_get_volume(KorvelFile* file, KorvelVfsVolumeManager* volume_manager)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    g_return_val_if_fail(KORVEL_VFS_IS_VOLUME_MANAGER(volume_manager), nullptr);
    korvel_file_refresh(file);
    return korvel_vfs_volume_manager_get_volume_by_info(volume_manager, info_of(file));
}

static std::optional<std::string> trash_metadata(KorvelFile* file, KorvelVfsInfoMetadata item)
{
    // The lookup is not tried outside the trash. One that fails gives the same empty result, and
    // its error is dropped.
    if (!in_trash(korvel_file_get_path(file)))
        return std::nullopt;
    return korvel_vfs_info_get_metadata(info_of(file), item, nullptr);
}

std::optional<std::string> korvel_file_get_original_path(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::nullopt);
    return trash_metadata(file, KORVEL_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH);
}

std::optional<std::string> korvel_file_get_deletion_date(KorvelFile* file, KorvelDateStyle style)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::nullopt);
    const std::optional<std::string> date =
        trash_metadata(file, KORVEL_VFS_INFO_METADATA_TRASH_DELETION_DATE);
    if (!date)
        return std::nullopt;
    return korvel_util_humanize_file_time(korvel_util_time_from_rfc3339(date->c_str()), style);
}

std::string korvel_file_get_icon_name(KorvelFile* file, KorvelFileIconState icon_state,
                                      GtkIconTheme* icon_theme)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::string());
    g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), std::string());

    // Goes from the special to the general: home, desktop, an icon named after the program, then
    // the icon of the MIME type. A theme that lacks one of the special icons lets the file fall
    // through to the next case.
    KorvelVfsPath* path = korvel_file_get_path(file);
    if (korvel_vfs_path_is_home(path) && vek_icon_theme_has_icon(icon_theme, "gnome-fs-home"))
        return "gnome-fs-home";
    if (korvel_file_is_desktop(file) && vek_icon_theme_has_icon(icon_theme, "gnome-fs-desktop"))
        return "gnome-fs-desktop";
    // The theme is asked first, since it costs no system call.
    const char* name = korvel_vfs_path_get_name(path);
    // Without the test for a program, a document that happens to bear the name of an icon would
    // wear it.
    if (gtk_icon_theme_has_icon(icon_theme, name) && korvel_file_is_executable(file))
        return name;

    KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(file);
    if (!mime_info)
        return std::string();
    const std::string icon = korvel_vfs_mime_info_lookup_icon_name(mime_info, icon_theme);
    // The accepting look replaces the generic folder icon alone; a folder whose MIME type gives
    // another icon keeps that in each state.
    if (icon_state != KORVEL_FILE_ICON_STATE_DEFAULT && icon == "gnome-fs-directory" &&
        vek_icon_theme_has_icon(icon_theme, "gnome-fs-directory-accept"))
        return "gnome-fs-directory-accept";
    return icon;
}

// Actions.

static void enter_in_table(KorvelFile* file)
{
    FileTable& table = file_table();
    KorvelVfsPath* path = korvel_file_get_path(file);
    // Takes over an entry that another file holds, as when this one is renamed over it. The
    // displaced file is no longer found by a lookup, and its finalize leaves the entry alone
    // because the pointer is not its own.
    if (const auto entry = table.find(path); entry != table.end())
        entry->second = file;
    else
        table.emplace(retain(path), file);
}

static void on_watch_event(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent event,
                           KorvelVfsPath* handle_path, KorvelVfsPath* event_path, gpointer data)
{
    // An event for another path, such as an entry of a watched folder, says nothing about this
    // file.
    if (!korvel_vfs_path_equal(handle_path, event_path))
        return;
    // The watch holds a bare pointer, and handlers of the signals sent below may drop the last
    // reference.
    const Ref<KorvelFile> file = retain(KORVEL_FILE(data));
    if (event == KORVEL_VFS_MONITOR_EVENT_DELETED)
        korvel_file_destroy(file.get());
    else
        korvel_file_reload(file.get());
}

// Expects no watch in place, since the old handle would be overwritten and lost. The callback gets
// the file without a reference; finalize removes the watch before the pointer goes bad.
static void add_watch(KorvelFile* file)
{
    Extras& state = extras(file);
    state.vfs_monitor = korvel_vfs_monitor_get_default();
    state.watch = korvel_vfs_monitor_add_file(state.vfs_monitor.get(), korvel_file_get_path(file),
                                              on_watch_event, file);
}

// Renames through the record, then brings the watch and the table into line with the new path. The
// signals come last, so that a handler that looks up the new path finds this file.
bool korvel_file_rename(KorvelFile* file, const char* name, GError** error)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    g_return_val_if_fail(name != NULL, false);

    const Ref<KorvelFile> alive = retain(file);
    const Ref<KorvelVfsPath> old_path = retain(korvel_file_get_path(file));
    if (!korvel_vfs_info_rename(info_of(file), name, error))
        return false;
    // A rename can succeed without changing the path; watch and table are then right as they are.
    if (!korvel_vfs_path_equal(old_path.get(), korvel_file_get_path(file))) {
        if (file->state.extras && file->state.extras->watch_count > 0) {
            remove_watch(file);
            add_watch(file);
        }
        FileTable& table = file_table();
        if (const auto entry = table.find(old_path.get()); entry != table.end() && entry->second == file)
            table.erase(entry);
        enter_in_table(file);
    }
    emit_renamed(file);
    emit_changed(file);
    return true;
}

bool korvel_file_set_custom_icon(KorvelFile* file, const char* custom_icon, GError** error)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    g_return_val_if_fail(custom_icon != NULL, false);
    if (!korvel_vfs_info_set_custom_icon(info_of(file), custom_icon, error))
        return false;
    emit_changed(file);
    return true;
}

// The record has to be for the same path, because the table's key is not renewed here.
void korvel_file_replace_info(KorvelFile* file, KorvelVfsInfo* info)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    g_return_if_fail(info != NULL && korvel_vfs_path_equal(info->path.get(), korvel_file_get_path(file)));
    file->state.info = retain(info);
    emit_changed(file);
}

// Reads again whether the record is stale or not, and sends "changed" without comparing old and
// new. A file that cannot be read is destroyed, so a caller that goes on using the pointer must
// hold a reference.
void korvel_file_reload(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    Ref<KorvelVfsInfo> info = korvel_vfs_info_new_for_path_fast(korvel_file_get_path(file), nullptr);
    if (!info) {
        korvel_file_destroy(file);
        return;
    }
    file->state.info = std::move(info);
    file->state.stamp = now_stamp();
    emit_changed(file);
}

void korvel_file_destroy(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    if (file->state.destroying)
        return;
    // Handlers may let the file go during either step below. The monitor is told first, while the
    // file's own handlers are still connected; GObject's dispose takes them off.
    const Ref<KorvelFile> alive = retain(file);
    korvel_file_monitor_file_destroyed(file);
    g_object_run_dispose(G_OBJECT(file));
}

// Turns the record into a hint, which is_stale answers with true, so the next refresh reads the
// disk. Nothing is read and no signal is sent here; until then the cached type is unknown.
void korvel_file_invalidate(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    edit_info(file, [](KorvelVfsInfo& info) {
        info.type = KORVEL_VFS_FILE_TYPE_UNKNOWN;
        info.flags = KorvelVfsFileFlags(info.flags | KORVEL_VFS_FILE_FLAGS_TYPE_HINT);
    });
}

void korvel_file_watch(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    // The first watcher sets the watch and later ones are counted: five calls make one watch and
    // need five unwatches.
    if (extras(file).watch_count++ == 0)
        add_watch(file);
}

void korvel_file_unwatch(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    auto& count = extras(file).watch_count;
    // An unwatch too many is ignored. The count would otherwise fall to -1, and the next watcher
    // would set no watch.
    if (count == 0)
        return;
    if (--count == 0)
        remove_watch(file);
}

// Metadata and emblems.

static KorvelMetafile* metafile_of(KorvelFile* file)
{
    Extras& state = extras(file);
    if (!state.metafile)
        state.metafile = korvel_metafile_get_default();
    return state.metafile.get();
}

std::optional<std::string> korvel_file_get_metadata(KorvelFile* file, KorvelMetafileKey key,
                                                    const char* default_value)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::nullopt);
    return korvel_metafile_fetch(metafile_of(file), korvel_file_get_path(file), key, default_value);
}

void korvel_file_set_metadata(KorvelFile* file, KorvelMetafileKey key, const char* value,
                              const char* default_value, guint scopes)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    korvel_metafile_store(metafile_of(file), korvel_file_get_path(file), key, value, default_value, scopes);
}

// Reads the store at the first call and answers from memory afterwards;
// korvel_file_set_emblem_names updates both. The result refers into the extras, so a caller copies
// it before changing it.
static const std::vector<std::string>& user_emblems(KorvelFile* file)
{
    auto& emblems = extras(file).emblems;
    if (!emblems) {
        const std::string stored =
            korvel_file_get_metadata(file, KORVEL_METAFILE_KEY_EMBLEMS, "").value_or("");
        emblems = split(stored, ";");
        // Empty pieces are no emblem names: "a;;b" leaves a and b.
        std::erase(*emblems, std::string());
    }
    return *emblems;
}

// Whether the effective user may enter the folder, by the permission bits that apply to that user.
static bool may_enter(KorvelFile* file)
{
    const KorvelVfsInfo* info = info_of(file);
    // The first class that fits decides and the rest are not asked, as in the kernel's own check.
    // The owner of a folder with mode 0077 is refused though others may enter; a group member is
    // refused by 0701.
    if (info->uid == effective_uid)
        return info->mode & KORVEL_VFS_FILE_MODE_USR_EXEC;
    const Ref<KorvelVfsUser> me = korvel_vfs_user_manager_get_user_by_id(user_manager(), effective_uid);
    for (const Ref<KorvelVfsGroup>& group : korvel_vfs_user_get_groups(me.get())) {
        if (korvel_vfs_group_get_id(group.get()) == info->gid)
            return info->mode & KORVEL_VFS_FILE_MODE_GRP_EXEC;
    }
    return info->mode & KORVEL_VFS_FILE_MODE_OTH_EXEC;
}

std::vector<std::string> korvel_file_get_emblem_names(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::vector<std::string>());
    std::vector<std::string> names = user_emblems(file);
    korvel_file_refresh(file);
    // The last check to succeed comes first: a readable link of one's own that cannot be written
    // gives emblem-nowrite, emblem-symbolic-link and then the user's emblems.
    const auto put_in_front = [&](const char* name) { names.insert(names.begin(), name); };

    if (has_flag(file, KORVEL_VFS_FILE_FLAGS_SYMLINK))
        put_in_front("emblem-symbolic-link");
    // Returns at once, so noread and nowrite never both come from these checks.
    if (!has_flag(file, KORVEL_VFS_FILE_FLAGS_READABLE)) {
        put_in_front("emblem-noread");
        return names;
    }
    // A folder that may not be entered counts as unreadable. Root is left out, as the permission
    // bits do not keep it from entering.
    if (info_of(file)->type == KORVEL_VFS_FILE_TYPE_DIRECTORY && effective_uid != 0 && !may_enter(file)) {
        put_in_front("emblem-noread");
        return names;
    }
    // Another owner's read-only file, the normal case in system folders, gets no emblem.
    if (info_of(file)->uid == effective_uid && !has_flag(file, KORVEL_VFS_FILE_FLAGS_WRITABLE))
        put_in_front("emblem-nowrite");
    return names;
}

void korvel_file_set_emblem_names(KorvelFile* file, const std::vector<std::string>& names)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    // korvel_file_get_emblem_names mixes automatic names with the user's, so a list that was
    // fetched, edited and handed back contains them. Stored, they would stay after the file's
    // state had changed.
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        if (std::ranges::find(automatic_emblems, name) == std::end(automatic_emblems))
            kept.push_back(name);
    }
    korvel_file_set_metadata(file, KORVEL_METAFILE_KEY_EMBLEMS, join(kept, ";").c_str(), "",
                             KORVEL_METAFILE_SCOPE_SELF);
    extras(file).emblems = std::move(kept);
    emit_changed(file);
}

// Drops.

// Only so many of the dropped paths are looked at: enough to judge a selection, and bounded.
constexpr size_t drop_paths_examined = 100;

// Whether moving is the likelier wish: the path is of this user and on the folder's device.
static bool suggests_move(KorvelFile* folder, KorvelVfsPath* path)
{
    // A path that is not in the table counts against moving; no file is made just to judge it.
    KorvelFile* file = korvel_file_cache_lookup(path);
    if (!file)
        return false;
    korvel_file_refresh(file);
    return info_of(file)->device == info_of(folder)->device && info_of(file)->uid == effective_uid;
}

// Gives the source's actions that the folder allows, or 0 for the entire drop if an examined path
// rules it out, and may turn a suggested copy into a move. The caller refreshes the folder first,
// as its device is compared.
static GdkDragAction folder_drop_actions(KorvelFile* folder, std::span<const Ref<KorvelVfsPath>> paths,
                                         GdkDragContext* context, GdkDragAction& suggestion)
{
    KorvelVfsPath* folder_path = korvel_file_get_path(folder);
    const bool into_trash = in_trash(folder_path);
    const int allowed = into_trash ? GDK_ACTION_MOVE | GDK_ACTION_ASK
                                   : GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK;
    const auto actions = GdkDragAction(gdk_drag_context_get_actions(context) & allowed);

    // One path is enough to refuse: the folder dropped on itself, an item that already lies in it,
    // or trash put into the trash.
    for (const Ref<KorvelVfsPath>& path : paths) {
        KorvelVfsPath* parent = korvel_vfs_path_get_parent(path.get());
        if (korvel_vfs_path_equal(path.get(), folder_path) ||
            (parent && korvel_vfs_path_equal(parent, folder_path)) || (into_trash && in_trash(path.get())))
            return GdkDragAction(0);
    }
    if ((actions & (GDK_ACTION_COPY | GDK_ACTION_MOVE)) && suggestion == GDK_ACTION_COPY) {
        // The first path that is in the trash or does not favour a move settles it. With a movable
        // file, a trashed one and a foreign one, in that order, the search stops at the trashed
        // one and suggests a move; with the last two swapped it stops at the foreign one and the
        // copy stays. If it finds none, each examined path favours a move.
        const auto decisive = std::ranges::find_if(paths, [&](const Ref<KorvelVfsPath>& path) {
            return in_trash(path.get()) || !suggests_move(folder, path.get());
        });
        if (decisive == paths.end() || in_trash(decisive->get()))
            suggestion = GDK_ACTION_MOVE;
    }
    return actions;
}

GdkDragAction korvel_file_accepts_drop(KorvelFile* file, const KorvelVfsPathList& paths,
                                       GdkDragContext* context, GdkDragAction* suggested)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), GdkDragAction(0));
    g_return_val_if_fail(GDK_IS_DRAG_CONTEXT(context), GdkDragAction(0));
    if (paths.empty())
        return GdkDragAction(0);

    GdkDragAction suggestion = gdk_drag_context_get_suggested_action(context);
    GdkDragAction actions = GdkDragAction(0);
    korvel_file_refresh(file);
    if (korvel_file_is_directory(file) && has_flag(file, KORVEL_VFS_FILE_FLAGS_WRITABLE)) {
        // Of 250 dropped paths the first 100 are examined; the other 150 neither refuse the drop
        // nor sway the suggestion.
        const auto examined = std::span(paths).first(std::min(paths.size(), drop_paths_examined));
        actions = folder_drop_actions(file, examined, context, suggestion);
    } else if (korvel_file_is_executable(file)) {
        // Dropping on a program runs it with the files.
        actions = GdkDragAction(gdk_drag_context_get_actions(context) &
                                (GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_PRIVATE));
    }
    // A refusal leaves *suggested untouched, so a caller must look at the result first.
    if (!actions)
        return actions;

    if (suggested) {
        // The suggestion has to be among the actions returned. If a program is offered link and
        // move while copy is suggested, ask and copy are passed over and link is chosen.
        // GDK_ACTION_PRIVATE remains when none of the four is available.
        if (!(suggestion & actions)) {
            suggestion = GDK_ACTION_PRIVATE;
            for (const GdkDragAction preferred :
                 {GDK_ACTION_ASK, GDK_ACTION_COPY, GDK_ACTION_LINK, GDK_ACTION_MOVE}) {
                if (actions & preferred) {
                    suggestion = preferred;
                    break;
                }
            }
        }
        *suggested = suggestion;
    }
    return actions;
}

// Applications.

std::vector<Ref<KorvelVfsMimeApplication>> korvel_file_list_get_applications(const GList* files)
{
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    std::vector<Ref<KorvelVfsMimeApplication>> common;
    KorvelVfsMimeInfo* previous = nullptr;
    for (const GList* link = files; link; link = link->next) {
        KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(KORVEL_FILE(link->data));
        // Neighbours of one type add nothing, so a run of a hundred files of the same type asks
        // the database once. The first file is taken in any case, since its applications start the
        // list and set its order.
        if (link != files && mime_info == previous)
            continue;
        previous = mime_info;
        std::vector<Ref<KorvelVfsMimeApplication>> applications;
        if (mime_info)
            applications = korvel_vfs_mime_database_get_applications(database.get(), mime_info);
        if (link == files)
            common = std::move(applications);
        else
            std::erase_if(common, [&](const Ref<KorvelVfsMimeApplication>& application) {
                return std::ranges::find(applications, application) == applications.end();
            });
        // An empty intersection cannot grow again, so the remaining files are not looked at. A
        // file without a MIME type ends the search here too.
        if (common.empty())
            break;
    }
    return common;
}

int korvel_file_compare_by_name(KorvelFile* a, KorvelFile* b, bool case_sensitive)
{
    g_return_val_if_fail(KORVEL_IS_FILE(a) && KORVEL_IS_FILE(b), 0);
    return korvel_file_compare_names(korvel_file_get_display_name(a), korvel_file_get_display_name(b),
                                     case_sensitive);
}

// State kept for the icon factory and the thumbnail generator.

KorvelFileThumbState korvel_file_get_thumb_state(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), KORVEL_FILE_THUMB_STATE_UNKNOWN);
    return file->state.thumb_state;
}

void korvel_file_set_thumb_state(KorvelFile* file, KorvelFileThumbState state)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    file->state.thumb_state = state;
}

std::optional<KorvelFileImageMetaData> korvel_file_get_image_meta_data(KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), std::nullopt);
    return file->state.extras ? file->state.extras->image : std::nullopt;
}

void korvel_file_set_image_meta_data(KorvelFile* file, const KorvelFileImageMetaData& meta_data)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    extras(file).image = meta_data;
}

// The deferred re-read.

void korvel_file_reload_begin(KorvelFileReload& reload, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    // First of three steps: takes from the file what the read needs, so that
    // korvel_file_reload_read can run on a worker with the reload alone.
    reload.stale = is_stale(file);
    reload.path = retain(korvel_file_get_path(file));
}

void korvel_file_reload_read(KorvelFileReload& reload)
{
    // Touches no file object. A failed read leaves the record null, which korvel_file_reload_end
    // takes as no news.
    if (reload.stale && reload.path)
        reload.info = korvel_vfs_info_new_for_path(reload.path.get(), nullptr);
}

bool korvel_file_reload_end(KorvelFileReload& reload, KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    // Empties the reload as it goes, so it can be used again. Without a new record the file and
    // its stamp stay as they were. No signal is sent; the result tells the caller whether there is
    // a change to announce.
    reload.path.reset();
    Ref<KorvelVfsInfo> info = std::exchange(reload.info, nullptr);
    const bool replaced = std::exchange(reload.stale, false) && info;
    if (replaced) {
        file->state.info = std::move(info);
        file->state.stamp = now_stamp();
    }
    return replaced;
}

// Drops the path and a record already read without applying it. The worker must be done with the
// reload, since nothing here is locked.
void korvel_file_reload_cancel(KorvelFileReload& reload)
{
    reload.path.reset();
    reload.info.reset();
    reload.stale = false;
}

// How extensions see the file.

static std::string file_info_get_name(KorvelxFileInfo* file_info)
{
    return korvel_vfs_path_get_name(korvel_file_get_path(KORVEL_FILE(file_info)));
}

static std::string file_info_get_uri(KorvelxFileInfo* file_info)
{
    return korvel_file_dup_uri(KORVEL_FILE(file_info));
}

static std::optional<std::string> file_info_get_parent_uri(KorvelxFileInfo* file_info)
{
    KorvelVfsPath* parent = korvel_vfs_path_get_parent(korvel_file_get_path(KORVEL_FILE(file_info)));
    return parent ? std::optional(korvel_vfs_path_dup_uri(parent)) : std::nullopt;
}

static std::string file_info_get_uri_scheme(KorvelxFileInfo* file_info)
{
    const std::string uri = korvel_file_dup_uri(KORVEL_FILE(file_info));
    return uri.substr(0, uri.find(':'));
}

static std::optional<std::string> file_info_get_mime_type(KorvelxFileInfo* file_info)
{
    const KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(KORVEL_FILE(file_info));
    return mime_info ? std::optional<std::string>(korvel_vfs_mime_info_get_name(mime_info)) : std::nullopt;
}

static bool file_info_has_mime_type(KorvelxFileInfo* file_info, const char* mime_type)
{
    KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(KORVEL_FILE(file_info));
    if (!mime_info)
        return false;
    const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
    return std::ranges::any_of(korvel_vfs_mime_database_get_infos_for_info(database.get(), mime_info),
                               [&](const Ref<KorvelVfsMimeInfo>& type) {
                                   return strcmp(korvel_vfs_mime_info_get_name(type.get()), mime_type) == 0;
                               });
}

static bool file_info_is_directory(KorvelxFileInfo* file_info)
{
    return korvel_file_is_directory(KORVEL_FILE(file_info));
}

// Hands out a reference to the current record, not a copy. A later refresh gives the file another
// record, and the extension keeps the one it was given.
static Ref<KorvelVfsInfo> file_info_get_vfs_info(KorvelxFileInfo* file_info)
{
    return KORVEL_FILE(file_info)->state.info;
}

// Forgets the thumbnail state, so that a thumbnail is no longer taken as settled, and leaves it to
// the file monitor to pass the change on; the file's own signal is not sent here.
static void file_info_changed(KorvelxFileInfo* file_info)
{
    KorvelFile* file = KORVEL_FILE(file_info);
    file->state.thumb_state = KORVEL_FILE_THUMB_STATE_UNKNOWN;
    korvel_file_monitor_file_changed(file);
}

static void file_info_init(KorvelxFileInfoInterface* iface)
{
    iface->get_name = file_info_get_name;
    iface->get_uri = file_info_get_uri;
    iface->get_parent_uri = file_info_get_parent_uri;
    iface->get_uri_scheme = file_info_get_uri_scheme;
    iface->get_mime_type = file_info_get_mime_type;
    iface->has_mime_type = file_info_has_mime_type;
    iface->is_directory = file_info_is_directory;
    iface->get_vfs_info = file_info_get_vfs_info;
    iface->changed = file_info_changed;
}

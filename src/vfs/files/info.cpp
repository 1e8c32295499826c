/*
 * Builds and maintains the records that describe files. The constructors bring a path and a place
 * to examine together in one routine, which takes the status from a system call or a listing's
 * hint, derives type, mode and flags, and then settles the MIME type; for launchers the entries in
 * the file may replace the name, icon and flags. Fast records skip access checks, link targets and
 * file contents, and so compare by path alone. Changes go to the disk first and to the record only
 * once they have succeeded. Records are shared by an atomic reference count, while their fields
 * have no lock.
 */
#include "vfs/files/info.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/replace_file.h"
#include "base/text.h"
#include "util/rc.h"
#include "vfs/files/init.h"
#include "vfs/files/utils.h"
#include "vfs/mime/database.h"
#include "vfs/trash/trash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr const char* desktop_group = "Desktop Entry";
// Given in place of the launcher type when a launcher's name claims to be another kind of file.
constexpr const char* suspected_malware = "x-korvel/suspected-malware";

using Database = Ref<KorvelVfsMimeDatabase>;

// Where a file is, for the system calls that examine it.
struct Location {
    // An open folder, or AT_FDCWD for the current one; the system calls ignore it when the name is
    // absolute. It is borrowed and not closed here.
    int folder_fd;
    // Relative to the folder, or absolute.
    const char* name;
    // The absolute local form, for what needs to open the file by name.
    std::string absolute;
};

} // namespace

GType korvel_vfs_info_get_type()
{
    // The static makes the registration happen once, even with several threads calling. A boxed
    // copy is only another reference, so values that hold a record share it and see its changes.
    static const GType type = g_boxed_type_register_static(
        "KorvelVfsInfo",
        [](gpointer info) -> gpointer { return korvel_vfs_info_ref(static_cast<KorvelVfsInfo*>(info)); },
        [](gpointer info) { korvel_vfs_info_unref(static_cast<KorvelVfsInfo*>(info)); });
    return type;
}

KorvelVfsInfo* korvel_vfs_info_ref(KorvelVfsInfo* info)
{
    g_return_val_if_fail(info != NULL, nullptr);
    // Relaxed order is enough, since the caller already holds a reference and the count cannot
    // reach zero meanwhile.
    info->ref_count.fetch_add(1, std::memory_order_relaxed);
    return info;
}

void korvel_vfs_info_unref(KorvelVfsInfo* info)
{
    // fetch_sub returns the count before the change, so 1 means that this was the last reference.
    // The stronger order makes other threads' writes to the record visible before it is deleted.
    // Null is accepted here, unlike in ref.
    if (info && info->ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete info;
}

void korvel_vfs_info_list_free(GList* infos)
{
    g_list_free_full(infos, [](gpointer info) { korvel_vfs_info_unref(static_cast<KorvelVfsInfo*>(info)); });
}

// A leading dot or a trailing tilde hides a file: ".profile" and "notes.txt~" are hidden. The
// length test keeps a lone "." or "~" visible.
static bool is_hidden(const char* name)
{
    const size_t length = strlen(name);
    return length > 1 && (name[0] == '.' || name[length - 1] == '~');
}

static std::string display_name_of(const char* name)
{
    // Plain ASCII names, the common case, are taken as they are; the rest go through GLib, which
    // always gives valid UTF-8 for display even when the bytes on disk are not.
    const bool plain = std::all_of(name, name + strlen(name),
                                   [](char c) { return (unsigned char)c >= 32 && (unsigned char)c <= 127; });
    return plain ? std::string(name) : take_string(g_filename_display_name(name));
}

// What a listing's type hint says, in the form of a status: the type, all permissions, nothing else.
static struct stat status_from_hint(int hint)
{
    // Zeroed, so size, owner and times read as 0 in a record made from a hint.
    struct stat status {};
    switch (hint) {
    case KORVEL_VFS_FILE_TYPE_FIFO:
    case KORVEL_VFS_FILE_TYPE_CHARDEV:
    case KORVEL_VFS_FILE_TYPE_BLOCKDEV:
    case KORVEL_VFS_FILE_TYPE_REGULAR:
    case KORVEL_VFS_FILE_TYPE_SYMLINK:
    case KORVEL_VFS_FILE_TYPE_SOCKET:
        // Undoes the shift that made the hint: for a regular file 8 << 12 is 0100000, and with the
        // permissions 0100777.
        status.st_mode = mode_t(hint) << 12 | 0777;
        break;
    // Directories come this way too, as does any hint not listed above.
    default:
        status.st_mode = S_IFDIR | 0777;
    }
    status.st_nlink = 1;
    return status;
}

// Times are kept in whole seconds. Type and mode are left to the caller, which derives them with
// rules of its own.
static void copy_status(KorvelVfsInfo& info, const struct stat& status)
{
    info.uid = status.st_uid;
    info.gid = status.st_gid;
    info.size = status.st_size;
    info.atime = status.st_atim.tv_sec;
    info.mtime = status.st_mtim.tv_sec;
    info.ctime = status.st_ctim.tv_sec;
    info.device = status.st_dev;
}

static void add_flags(KorvelVfsInfo& info, guint flags)
{
    info.flags = KorvelVfsFileFlags(info.flags | flags);
}

static bool accessible(const Location& location, int how)
{
    // Without flags the check follows links and uses the real user and group, so it answers for
    // the link's target.
    return faccessat(location.folder_fd, location.name, how, 0) == 0;
}

static const char* inode_type_name(KorvelVfsFileType type)
{
    switch (type) {
    case KORVEL_VFS_FILE_TYPE_FIFO:
        return "inode/fifo";
    case KORVEL_VFS_FILE_TYPE_CHARDEV:
        return "inode/chardevice";
    case KORVEL_VFS_FILE_TYPE_BLOCKDEV:
        return "inode/blockdevice";
    case KORVEL_VFS_FILE_TYPE_SYMLINK:
        return "inode/symlink";
    case KORVEL_VFS_FILE_TYPE_SOCKET:
        return "inode/socket";
    case KORVEL_VFS_FILE_TYPE_DOOR:
        return "inode/door";
    case KORVEL_VFS_FILE_TYPE_PORT:
        return "inode/port";
    // Regular files and directories never get here, as set_mime_type deals with them first; for an
    // unknown type null leaves the record's MIME type unset.
    default:
        return nullptr;
    }
}

// Whether a type is a program or a script, or a kind of either. Asked once per type: every file of a fast
// listing asks.
static bool is_program_type(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* type)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, bool> answers;

    const std::string name = korvel_vfs_mime_info_get_name(type);
    {
        // Held for the lookup only, not during the database query below. Two threads may thus work
        // out the same type at once; emplace keeps the first answer. Answers last as long as the
        // process.
        const std::lock_guard lock(mutex);
        if (const auto found = answers.find(name); found != answers.end())
            return found->second;
    }
    const KorvelVfsKnownMimeInfos& known = _korvel_vfs_known_mime_infos();
    bool program = false;
    for (const Ref<KorvelVfsMimeInfo>& ancestor : korvel_vfs_mime_database_get_infos_for_info(database, type))
        program |= ancestor == known.application_x_executable || ancestor == known.application_x_shellscript;
    const std::lock_guard lock(mutex);
    answers.emplace(name, program);
    return program;
}

// Depends on mime_info, so it is meaningful only after the type has been settled.
static bool is_launcher(const KorvelVfsInfo& info)
{
    return info.mime_info == _korvel_vfs_known_mime_infos().application_x_desktop &&
           strcmp(korvel_vfs_path_get_name(info.path.get()), ".directory") != 0;
}

// Icon names, unlike image files, carry no extension; a name may hold dots of its own.
static std::string icon_name_of(const std::string& icon)
{
    if (g_path_is_absolute(icon.c_str()))
        return icon;
    // "editor.png" becomes "editor", while "org.example.Viewer" stays whole because its last part
    // is no image extension. The size test keeps a bare ".png" from becoming empty.
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        if (icon.size() > strlen(extension) && icon.ends_with(extension))
            return icon.substr(0, icon.size() - strlen(extension));
    }
    return icon;
}

// Works on a record that is otherwise complete and replaces only what the entries improve. A file
// that cannot be parsed leaves the record as it was, without an error.
static void read_launcher(KorvelVfsInfo& info, KorvelVfsMimeDatabase* database, const std::string& filename)
{
    const RcHandle rc = yolm_rc_simple_open(filename.c_str(), true);
    if (!rc)
        return;
    yolm_rc_set_group(rc.get(), desktop_group);

    const char* icon = yolm_rc_read_entry_untranslated(rc.get(), "Icon", nullptr);
    if (icon && *icon)
        info.custom_icon = icon_name_of(icon);

    const std::string_view type = yolm_rc_read_entry_untranslated(rc.get(), "Type", "Application");
    // The entry that can be acted on makes a launcher executable; the file's permission bits are
    // not asked.
    if ((type == "Application" && yolm_rc_read_entry_untranslated(rc.get(), "Exec", nullptr)) ||
        (type == "Link" && yolm_rc_read_entry_untranslated(rc.get(), "URL", nullptr)))
        add_flags(info, KORVEL_VFS_FILE_FLAGS_EXECUTABLE);

    const char* name = yolm_rc_read_entry(rc.get(), "Name", nullptr);
    // An unusable name is ignored and the file name stays on display. A slash would make the label
    // look like a path.
    if (!name || !*name || !g_utf8_validate(name, -1, nullptr) || strchr(name, '/'))
        return;
    if (info.flags & KORVEL_VFS_FILE_FLAGS_EXECUTABLE) {
        // A launcher that runs a program while its name claims a harmless kind of file is a trap.
        const Ref<KorvelVfsMimeInfo> claimed = korvel_vfs_mime_database_get_info_for_suffix(database, name);
        // "photo.jpg" claims an image type and is caught. A name that the database cannot place
        // gives application/octet-stream and passes, as does one ending in ".desktop", whose type
        // is the launcher's own.
        if (claimed != _korvel_vfs_known_mime_infos().application_octet_stream && claimed != info.mime_info) {
            // Returns before the claimed name is taken over, so the user sees the real file name,
            // without the launcher's icon and without the executable flag.
            info.mime_info = korvel_vfs_mime_database_get_info(database, suspected_malware);
            info.flags = KorvelVfsFileFlags(info.flags & ~KORVEL_VFS_FILE_FLAGS_EXECUTABLE);
            info.custom_icon.reset();
            return;
        }
    }
    info.display_name = name;
}

// Needs type, mode and display name to be filled in already. The fast form goes by the name and
// does not read a launcher's entries.
static void set_mime_type(KorvelVfsInfo& info, const Location& location, bool fast)
{
    const Database database = korvel_vfs_mime_database_get_default();
    if (info.type == KORVEL_VFS_FILE_TYPE_DIRECTORY) {
        info.mime_info = _korvel_vfs_known_mime_infos().inode_directory;
        if (strcmp(location.name, "/") == 0) {
            info.custom_icon = "gnome-dev-harddisk";
            info.display_name = _("File System");
        }
        return;
    }
    if (info.type != KORVEL_VFS_FILE_TYPE_REGULAR) {
        if (const char* name = inode_type_name(info.type))
            info.mime_info = korvel_vfs_mime_database_get_info(database.get(), name);
        return;
    }

    // In a fast record the absolute form may be empty, so the name as listed is passed instead.
    info.mime_info = korvel_vfs_mime_database_get_info_for_file_po(
        database.get(), fast ? location.name : location.absolute.c_str(), info.display_name.c_str(), fast);
    // Both tests are needed: on file systems that mark every file as executable, a picture with
    // mode 0755 must not count as a program. The cheap bit test comes first and spares most files
    // the other two.
    if ((info.mode & 0111) && (fast || accessible(location, X_OK)) &&
        is_program_type(database.get(), info.mime_info.get()))
        add_flags(info, KORVEL_VFS_FILE_FLAGS_EXECUTABLE);
    if (!fast && is_launcher(info))
        read_launcher(info, database.get(), location.absolute);
}

// The single place where records are built from a status. The order matters: the status gives type
// and mode, these give the access flags, and the MIME type comes last because it relies on them
// and may override the name.
static Ref<KorvelVfsInfo> fill(KorvelVfsPath* path, const Location& location, GError** error, bool fast)
{
    // Hints are used for fast records only; a full record is always examined, since a hint holds
    // neither size nor times.
    const int hint = fast ? _korvel_vfs_path_get_type_hint(path) : 0;
    struct stat status;
    if (hint != 0) {
        status = status_from_hint(hint);
    } else if (fstatat(location.folder_fd, location.name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // Must come directly after the failed call, before anything else can change errno.
        _korvel_vfs_set_error_from_current_errno(error);
        return nullptr;
    }

    Ref<KorvelVfsInfo> info = adopt(new KorvelVfsInfo);
    info->path = retain(path);
    const char* name = korvel_vfs_path_get_name(path);
    info->display_name = display_name_of(name);
    if (is_hidden(name))
        add_flags(*info, KORVEL_VFS_FILE_FLAGS_HIDDEN);

    // The first look did not follow links, so this is where one is noticed. The second follows it;
    // if that fails the link is broken and its own status stays. A fast record keeps the type
    // SYMLINK and does not get the flag.
    if (!fast && S_ISLNK(status.st_mode)) {
        add_flags(*info, KORVEL_VFS_FILE_FLAGS_SYMLINK);
        struct stat target;
        if (fstatat(location.folder_fd, location.name, &target, 0) == 0)
            status = target;
    }
    // For a status mode of 0100644 the type is 0100000 >> 12 = 8, a regular file, and the mode on
    // the next line is 0644.
    info->type = KorvelVfsFileType((status.st_mode & S_IFMT) >> 12);
    // A link's own permissions say nothing about its target, so a fast record of a link gets mode
    // 0 and with it neither the readable nor the writable flag.
    info->mode = KorvelVfsFileMode(S_ISLNK(status.st_mode) && fast ? 0 : status.st_mode & 07777);
    copy_status(*info, status);

    // The bits alone do not settle it: a file with mode 0644 may belong to someone else or lie on
    // a read-only file system. Fast records save the extra system call and accept the bits.
    if ((info->mode & 0444) && (fast || accessible(location, R_OK)))
        add_flags(*info, KORVEL_VFS_FILE_FLAGS_READABLE);
    if ((info->mode & 0222) && (fast || accessible(location, W_OK)))
        add_flags(*info, KORVEL_VFS_FILE_FLAGS_WRITABLE);
    // Set on every fast record, even one that was examined for lack of a hint;
    // korvel_vfs_info_matches relies on it.
    if (fast)
        add_flags(*info, KORVEL_VFS_FILE_FLAGS_TYPE_HINT);

    set_mime_type(*info, location, fast);
    return info;
}

static std::string absolute_of(const char* filename)
{
    if (g_path_is_absolute(filename))
        return filename;
    // A relative name is resolved against the current folder at the time of the call, as the
    // system calls do with AT_FDCWD.
    return join_path(take_string(g_get_current_dir()), filename);
}

Ref<KorvelVfsInfo> korvel_vfs_info_new_from_stat(KorvelVfsPath* path, const char* filename, GError** error,
                                                 bool fast)
{
    // `path` and `filename` must name the same file: the first gives the record its name, the
    // second is what gets examined.
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(filename != NULL, nullptr);
    return fill(path, {AT_FDCWD, filename, absolute_of(filename)}, error, fast);
}

// For listings: `folder_fd` and `folder` must be the same folder, and `name` an entry in it.
// Examining by descriptor spares the system from resolving the folder's path for each entry.
Ref<KorvelVfsInfo> _korvel_vfs_info_new_at(int folder_fd, const std::string& folder, KorvelVfsPath* path,
                                           const char* name, GError** error, bool fast)
{
    // A fast record names the file only to the MIME database, which then goes by the name.
    return fill(path, {folder_fd, name, fast ? std::string() : join_path(folder, name)}, error, fast);
}

static bool check_length(const std::string& local, GError** error)
{
    // The limit counts bytes without the terminating zero, and a path of exactly that length still
    // passes.
    if (local.size() <= KORVEL_VFS_PATH_MAX)
        return true;
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG, _("Path too long to fit into buffer"));
    return false;
}

Ref<KorvelVfsInfo> _korvel_vfs_info_new_for_path_any(KorvelVfsPath* path, GError** error, bool fast)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // Trash items are described by the trash.
    if (korvel_vfs_path_get_scheme(path) != KORVEL_VFS_PATH_SCHEME_FILE)
        return korvel_vfs_io_trash_new_info(path, error, fast);
    const std::string local = korvel_vfs_path_dup_string(path);
    if (!check_length(local, error))
        return nullptr;
    // The location points into `local`, which stays alive until the record is built; the record
    // itself keeps only the path.
    return fill(path, {AT_FDCWD, local.c_str(), local}, error, fast);
}

Ref<KorvelVfsInfo> korvel_vfs_info_new_for_path(KorvelVfsPath* path, GError** error)
{
    return _korvel_vfs_info_new_for_path_any(path, error, false);
}

Ref<KorvelVfsInfo> korvel_vfs_info_new_for_path_fast(KorvelVfsPath* path, GError** error)
{
    return _korvel_vfs_info_new_for_path_any(path, error, true);
}

Ref<KorvelVfsInfo> korvel_vfs_info_copy(const KorvelVfsInfo* info)
{
    g_return_val_if_fail(info != NULL, nullptr);
    // Copied field by field because the copy needs a reference count of its own. A new field in
    // the record has to be added here by hand. The MIME type and path are shared, not duplicated.
    Ref<KorvelVfsInfo> copy = adopt(new KorvelVfsInfo);
    copy->type = info->type;
    copy->mode = info->mode;
    copy->flags = info->flags;
    copy->uid = info->uid;
    copy->gid = info->gid;
    copy->size = info->size;
    copy->atime = info->atime;
    copy->mtime = info->mtime;
    copy->ctime = info->ctime;
    copy->device = info->device;
    copy->mime_info = info->mime_info;
    copy->path = info->path;
    copy->custom_icon = info->custom_icon;
    copy->display_name = info->display_name;
    return copy;
}

bool korvel_vfs_info_matches(const KorvelVfsInfo* a, const KorvelVfsInfo* b)
{
    g_return_val_if_fail(a != NULL, false);
    g_return_val_if_fail(b != NULL, false);
    const bool same_path = korvel_vfs_path_equal(a->path.get(), b->path.get());
    // One fast record is enough to fall back to the paths, since its zero size and times would
    // differ from a full record of the same unchanged file.
    if ((a->flags | b->flags) & KORVEL_VFS_FILE_FLAGS_TYPE_HINT)
        return same_path;
    return a->type == b->type && a->mode == b->mode && a->flags == b->flags && a->uid == b->uid &&
           a->gid == b->gid && a->size == b->size && a->atime == b->atime && a->mtime == b->mtime &&
           a->ctime == b->ctime && a->device == b->device && a->mime_info == b->mime_info && same_path &&
           a->display_name == b->display_name;
}

// Also serves items outside the file scheme, as long as their path translates to a local one; the
// length is checked after the translation.
static std::optional<std::string> local_path_of(const KorvelVfsInfo* info, GError** error)
{
    std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, error);
    if (local && !check_length(*local, error))
        return std::nullopt;
    return local;
}

bool korvel_vfs_info_get_free_space(const KorvelVfsInfo* info, guint64* free_space)
{
    g_return_val_if_fail(info != NULL, false);
    const std::optional<std::string> local = local_path_of(info, nullptr);
    struct statfs status;
    if (!local || statfs(local->c_str(), &status) != 0)
        return false;
    // f_bavail counts the blocks open to ordinary users, without the reserve for root. The cast
    // comes before the product: 4096 * 2000000 = 8192000000 does not fit into 32 bits. On failure
    // the output is left untouched.
    if (free_space)
        *free_space = guint64(status.f_bsize) * status.f_bavail;
    return true;
}

std::optional<std::string> korvel_vfs_info_get_metadata(const KorvelVfsInfo* info,
                                                        KorvelVfsInfoMetadata metadata, GError** error)
{
    g_return_val_if_fail(info != NULL, std::nullopt);
    g_return_val_if_fail(error == NULL || *error == NULL, std::nullopt);
    // The trash keeps what it knows of its items.
    if (korvel_vfs_path_get_scheme(info->path.get()) != KORVEL_VFS_PATH_SCHEME_FILE)
        return _korvel_vfs_io_trash_get_metadata(info->path.get(), metadata, error);
    // For local files the link target is the one kind of metadata offered here.
    if (metadata != KORVEL_VFS_INFO_METADATA_FILE_LINK_TARGET) {
        _korvel_vfs_set_error_not_supported(error);
        return std::nullopt;
    }
    const std::optional<std::string> local = local_path_of(info, error);
    if (!local)
        return std::nullopt;
    // The target comes back as stored in the link, so it may be relative; for a file that is no
    // link the call fails and sets the error.
    return take_optional_string(g_file_read_link(local->c_str(), error));
}

std::optional<std::string> korvel_vfs_info_read_link(const KorvelVfsInfo* info, GError** error)
{
    return korvel_vfs_info_get_metadata(info, KORVEL_VFS_INFO_METADATA_FILE_LINK_TARGET, error);
}

bool korvel_vfs_info_set_custom_icon(KorvelVfsInfo* info, const char* custom_icon, GError** error)
{
    g_return_val_if_fail(info != NULL, false);
    g_return_val_if_fail(custom_icon != NULL, false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);
    const std::optional<std::string> local = local_path_of(info, error);
    // The file is written first, so a failure leaves the record's icon in agreement with the disk.
    if (!local || !_korvel_vfs_desktop_file_set_value(local->c_str(), "Icon", custom_icon, error))
        return false;
    info->custom_icon = custom_icon;
    return true;
}

// Moves `from` to `to` unless something is there already, be it a dangling link.
static bool rename_without_replacing(const std::string& from, const std::string& to)
{
    // The kernel tests and moves in one step here, so no other process can slip a file in between.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means that the file system does not know the flag, ENOSYS that the kernel lacks the
    // call. Any other error, EEXIST among them, is final and left in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // This file system cannot refuse by itself; a file made between the test and the move is the risk left.
    struct stat status;
    // lstat rather than stat, which would fail on a dangling link and let it be overwritten.
    if (lstat(to.c_str(), &status) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

static bool rename_file(KorvelVfsInfo* info, const std::string& local, const char* name, GError** error)
{
    // The disk gets the name in the file name encoding and the record keeps the UTF-8 form; the
    // two can differ in bytes.
    const std::optional<std::string> encoded =
        take_optional_string(g_filename_from_utf8(name, -1, nullptr, nullptr, error));
    if (!encoded)
        return false;
    const std::string target = join_path(path_dirname(local), *encoded);
    if (!check_length(target, error))
        return false;
    if (!rename_without_replacing(local, target)) {
        _korvel_vfs_set_error_from_current_errno(error);
        return false;
    }

    // From here on the move has happened, so the record is brought in line: name, hidden flag,
    // path and type.
    info->display_name = name;
    info->flags =
        KorvelVfsFileFlags(is_hidden(encoded->c_str()) ? info->flags | KORVEL_VFS_FILE_FLAGS_HIDDEN
                                                       : info->flags & ~KORVEL_VFS_FILE_FLAGS_HIDDEN);
    info->path = korvel_vfs_path_new(target.c_str(), nullptr);
    // A new suffix can mean a new type, as from "notes.txt" to "notes.html"; the types of folders
    // and special files do not depend on the name.
    if (info->type == KORVEL_VFS_FILE_TYPE_REGULAR) {
        const Database database = korvel_vfs_mime_database_get_default();
        info->mime_info = korvel_vfs_mime_database_get_info_for_file(database.get(), target.c_str(), name);
    }
    return true;
}

bool korvel_vfs_info_rename(KorvelVfsInfo* info, const char* name, GError** error)
{
    g_return_val_if_fail(info != NULL, false);
    g_return_val_if_fail(g_utf8_validate(name, -1, NULL), false);
    g_return_val_if_fail(error == NULL || *error == NULL, false);

    // A slash would turn the rename into a move to another folder, and an empty name would point
    // at the folder itself.
    if (!*name || strchr(name, '/')) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid file name"));
        return false;
    }
    if (korvel_vfs_path_get_scheme(info->path.get()) != KORVEL_VFS_PATH_SCHEME_FILE) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Only local files may be renamed"));
        return false;
    }
    const std::string local = korvel_vfs_path_dup_string(info->path.get());
    if (!check_length(local, error))
        return false;

    // A launcher shows its Name entry, so that is what changes; the file keeps its name and path.
    if (is_launcher(*info)) {
        if (!_korvel_vfs_desktop_file_set_value(local.c_str(), "Name", name, error))
            return false;
        info->display_name = name;
        return true;
    }
    return rename_file(info, local, name, error);
}

// The key that the user's language reads: the first localised variant that the file has, else the key.
static std::string key_to_write(GKeyFile* key_file, const char* key)
{
    // GLib lists the languages by preference. With "de_DE", "de" and "C", and a file that has
    // Name[de], the result is "Name[de]"; writing plain Name would have no visible effect for that
    // user.
    for (const char* const* language = g_get_language_names(); *language; ++language) {
        const std::string localised = strprintf("%s[%s]", key, *language);
        if (g_key_file_has_key(key_file, desktop_group, localised.c_str(), nullptr))
            return localised;
    }
    return key;
}

// For a launcher in a folder that the user may not change, which must keep its name.
static bool write_in_place(const std::string& path, std::string_view content)
{
    // Without O_CREAT, so a missing file is an error. The content is gone as soon as the open
    // succeeds, which is why the new one must be complete beforehand.
    Fd fd = Fd::open(path.c_str(), O_WRONLY | O_TRUNC);
    // Closing is part of the test because some file systems report a failed write only then.
    return fd && write_all(fd.get(), content) && fd.close();
}

static bool write_desktop_file(const char* filename, std::string_view content, GError** error)
{
    // Resolves links first, so that the launcher behind a link is changed and the link itself
    // stays. If that fails the name is used as given.
    const std::string target = take_optional_string(realpath(filename, nullptr)).value_or(filename);
    if (access(path_dirname(target).c_str(), W_OK) != 0) {
        if (!write_in_place(target, content)) {
            _korvel_vfs_set_error_from_current_errno(error);
            return false;
        }
        return true;
    }
    // The failure carries its own error number, so errno is not consulted here.
    if (const std::optional<ReplaceFailure> failure = replace_file(target, content)) {
        _korvel_vfs_set_error_from_errno(error, failure->errnum);
        return false;
    }
    return true;
}

bool _korvel_vfs_desktop_file_set_value(const char* filename, const char* key, const char* value,
                                        GError** error, bool localised)
{
    g_return_val_if_fail(filename != NULL && key != NULL && value != NULL, false);

    const Owned<GKeyFile, g_key_file_free> key_file(g_key_file_new());
    // The whole file is written back, so comments and other languages' entries must be loaded or
    // they would be lost.
    if (!g_key_file_load_from_file(key_file.get(), filename,
                                   GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                   error))
        return false;
    // Checked because setting a value would otherwise create the group and turn any key file into
    // a launcher.
    if (!g_key_file_has_group(key_file.get(), desktop_group)) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Invalid desktop file"));
        return false;
    }
    const std::string written = localised ? key_to_write(key_file.get(), key) : key;
    // GLib escapes the value, so a line break in it cannot start a new entry.
    g_key_file_set_string(key_file.get(), desktop_group, written.c_str(), value);

    gsize length = 0;
    const std::string content = take_string(g_key_file_to_data(key_file.get(), &length, nullptr));
    return write_desktop_file(filename, content, error);
}

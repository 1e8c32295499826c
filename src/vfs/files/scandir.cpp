#include "vfs/files/scandir.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/text.h"
#include "vfs/files/utils.h"
#include "vfs/trash/trash.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Directory = Owned<DIR, closedir>;

// The names of one folder, and the folder, open, to examine them by.
struct Listing {
    KorvelVfsPathList children;
    Fd folder;
    Directory directory;

    int folder_fd() const { return directory ? dirfd(directory.get()) : folder.get(); }
};

// Index lines are read in pieces of this many bytes; no real name is that long.
constexpr size_t index_piece_length = 4095;

} // namespace

static bool check_length(const std::string& local, GError** error)
{
    if (local.size() <= KORVEL_VFS_PATH_MAX)
        return true;
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG, _("Path too long to fit into buffer"));
    return false;
}

static std::string without_trailing_slash(std::string local)
{
    while (local.size() > 1 && local.ends_with('/'))
        local.pop_back();
    return local;
}

// Whether an index line can name an entry of the folder: it must not lead out of it.
static bool names_an_entry(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == name.npos;
}

static void add_index_entry(KorvelVfsPath* folder, std::string_view piece, KorvelVfsPathList& children)
{
    const bool is_folder = piece.ends_with('/');
    if (is_folder)
        piece.remove_suffix(1);
    if (!names_an_entry(piece))
        return;
    Ref<KorvelVfsPath> child = korvel_vfs_path_relative(folder, std::string(piece).c_str());
    _korvel_vfs_path_set_type_hint(child.get(),
                                   is_folder ? KORVEL_VFS_FILE_TYPE_DIRECTORY : KORVEL_VFS_FILE_TYPE_REGULAR);
    children.push_back(std::move(child));
}

// The entries that the folder's raw index names, or none when it has no index that can be read.
static std::optional<KorvelVfsPathList> read_index(KorvelVfsPath* folder, const std::string& local)
{
    const std::optional<std::string> content =
        read_regular_file(join_path(local, KORVEL_VFS_RAW_INDEX_NAME).c_str());
    if (!content)
        return std::nullopt;

    KorvelVfsPathList children;
    std::string_view rest(*content);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        for (; line.size() > index_piece_length; line.remove_prefix(index_piece_length))
            add_index_entry(folder, line.substr(0, index_piece_length), children);
        add_index_entry(folder, line, children);
    }
    std::reverse(children.begin(), children.end());
    return children;
}

static bool fail_with(int errnum, GError** error)
{
    _korvel_vfs_set_error_from_errno(error, errnum);
    return false;
}

// Opens the folder and checks that it may be read as asked.
static bool open_folder(const std::string& local, bool follow_links, Listing& listing, GError** error)
{
    Fd fd = Fd::open(local.c_str(), O_RDONLY | O_DIRECTORY);
    struct stat status;
    if (!fd || fstat(fd.get(), &status) != 0)
        return fail_with(errno, error);
    if (!follow_links) {
        struct stat link;
        if (lstat(local.c_str(), &link) != 0)
            return fail_with(errno, error);
        if (link.st_dev != status.st_dev || link.st_ino != status.st_ino)
            return fail_with(ENOTDIR, error);
    }
    if ((status.st_mode & 0111) != 0111 && access(local.c_str(), X_OK) != 0)
        return fail_with(EACCES, error);

    listing.directory = Directory(fdopendir(fd.get()));
    if (!listing.directory)
        return fail_with(errno, error);
    [[maybe_unused]] const int owned_by_directory = fd.release();
    return true;
}

static bool is_folder(int folder_fd, const dirent& entry, bool follow_links)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && !(entry.d_type == DT_LNK && follow_links))
        return false;
    struct stat status;
    return fstatat(folder_fd, entry.d_name, &status, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

static std::optional<Listing> read_folder(KorvelVfsPath* path, const std::string& local, bool follow_links,
                                          std::vector<KorvelVfsPath*>* subfolders, GError** error)
{
    Listing listing;
    if (!open_folder(local, follow_links, listing, error))
        return std::nullopt;

    DIR* directory = listing.directory.get();
    errno = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        Ref<KorvelVfsPath> child = korvel_vfs_path_relative(path, entry->d_name);
        if (entry->d_type != DT_UNKNOWN)
            _korvel_vfs_path_set_type_hint(child.get(), entry->d_type);
        if (subfolders && is_folder(dirfd(directory), *entry, follow_links))
            subfolders->push_back(child.get());
        listing.children.push_back(std::move(child));
        errno = 0;
    }
    if (errno != 0) {
        fail_with(errno, error);
        return std::nullopt;
    }
    std::reverse(listing.children.begin(), listing.children.end());
    if (subfolders)
        std::reverse(subfolders->begin(), subfolders->end());
    return listing;
}

KorvelVfsPathList korvel_vfs_os_scandir(KorvelVfsPath* path, const char* local, bool follow_links,
                                        std::vector<KorvelVfsPath*>* subfolders, GError** error)
{
    g_return_val_if_fail(path != NULL, KorvelVfsPathList());
    g_return_val_if_fail(local != NULL, KorvelVfsPathList());
    std::optional<Listing> listing =
        read_folder(path, without_trailing_slash(local), follow_links, subfolders, error);
    return listing ? std::move(listing->children) : KorvelVfsPathList();
}

// The names to show: those of the raw index if there is one, otherwise the folder's.
static std::optional<Listing> read_for_view(KorvelVfsPath* path, const std::string& local, GError** error)
{
    if (std::optional<KorvelVfsPathList> indexed = read_index(path, local)) {
        Listing listing{std::move(*indexed), Fd::open(local.c_str(), O_PATH | O_DIRECTORY)};
        if (!listing.folder) {
            fail_with(errno, error);
            return std::nullopt;
        }
        return listing;
    }
    return read_folder(path, local, true, nullptr, error);
}

std::vector<Ref<KorvelVfsInfo>> korvel_vfs_io_local_listdir(KorvelVfsPath* path, GError** error, bool fast)
{
    g_return_val_if_fail(path != NULL, std::vector<Ref<KorvelVfsInfo>>());
    const std::string local = without_trailing_slash(korvel_vfs_path_dup_string(path));
    if (!check_length(local, error))
        return {};
    const std::optional<Listing> listing = read_for_view(path, local, error);
    if (!listing)
        return {};

    std::vector<Ref<KorvelVfsInfo>> infos;
    infos.reserve(listing->children.size());
    for (const Ref<KorvelVfsPath>& child : listing->children) {
        const char* name = korvel_vfs_path_get_name(child.get());
        if (Ref<KorvelVfsInfo> info =
                _korvel_vfs_info_new_at(listing->folder_fd(), local, child.get(), name, nullptr, fast))
            infos.push_back(std::move(info));
    }
    return infos;
}

std::vector<Ref<KorvelVfsInfo>> korvel_vfs_listdir_sync(KorvelVfsPath* path, GError** error, bool fast)
{
    g_return_val_if_fail(path != NULL, std::vector<Ref<KorvelVfsInfo>>());
    // The trash lists itself.
    if (korvel_vfs_path_get_scheme(path) != KORVEL_VFS_PATH_SCHEME_FILE)
        return korvel_vfs_io_trash_listdir(path, error);
    return korvel_vfs_io_local_listdir(path, error, fast);
}

std::vector<Ref<KorvelVfsInfo>> korvel_vfs_listdir_sync_fast(KorvelVfsPath* path, GError** error)
{
    return korvel_vfs_listdir_sync(path, error, true);
}

static bool is_unreadable_subfolder(const Error& error)
{
    for (const int code : {G_FILE_ERROR_ACCES, G_FILE_ERROR_NOENT, G_FILE_ERROR_NOTDIR, G_FILE_ERROR_PERM}) {
        if (error.matches(G_FILE_ERROR, code))
            return true;
    }
    return false;
}

// The entries of one folder, on disk or in the trash, which lists its own.
static std::optional<KorvelVfsPathList> read_children(KorvelVfsPath* path, bool follow_links,
                                                      std::vector<KorvelVfsPath*>* subfolders, GError** error)
{
    if (korvel_vfs_path_get_scheme(path) != KORVEL_VFS_PATH_SCHEME_FILE) {
        Error failure;
        KorvelVfsPathList children =
            _korvel_vfs_io_trash_scandir(path, follow_links, subfolders, failure.out());
        if (failure) {
            failure.propagate(error);
            return std::nullopt;
        }
        return children;
    }
    const std::string local = korvel_vfs_path_dup_string(path);
    if (!check_length(local, error))
        return std::nullopt;
    std::optional<Listing> listing =
        read_folder(path, without_trailing_slash(local), follow_links, subfolders, error);
    if (!listing)
        return std::nullopt;
    return std::move(listing->children);
}

static std::optional<KorvelVfsPathList> scan(KorvelVfsPath* path, const std::atomic<bool>* cancelled,
                                             KorvelVfsScandirFlags flags, GError** error)
{
    const bool recursive = flags & KORVEL_VFS_SCANDIR_RECURSIVE;
    const bool follow_links = flags & KORVEL_VFS_SCANDIR_FOLLOW_SYMLINKS;
    std::vector<KorvelVfsPath*> subfolders;
    std::optional<KorvelVfsPathList> children =
        read_children(path, follow_links, recursive ? &subfolders : nullptr, error);
    if (!children)
        return std::nullopt;

    // Each subfolder's contents go in front of all that was gathered before.
    std::vector<KorvelVfsPathList> pieces{std::move(*children)};
    for (KorvelVfsPath* subfolder : subfolders) {
        if (cancelled && cancelled->load()) {
            _korvel_vfs_set_error_from_errno(error, EINTR);
            return std::nullopt;
        }
        Error failure;
        if (std::optional<KorvelVfsPathList> below = scan(subfolder, cancelled, flags, failure.out()))
            pieces.push_back(std::move(*below));
        else if (!is_unreadable_subfolder(failure)) {
            failure.propagate(error);
            return std::nullopt;
        }
    }

    KorvelVfsPathList result;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        std::move(piece->begin(), piece->end(), std::back_inserter(result));
    return result;
}

KorvelVfsPathList _korvel_vfs_io_scandir(KorvelVfsPath* path, const std::atomic<bool>* cancelled,
                                         KorvelVfsScandirFlags flags, GError** error)
{
    g_return_val_if_fail(path != NULL, KorvelVfsPathList());
    return scan(path, cancelled, flags, error).value_or(KorvelVfsPathList());
}

/*
 * Copies or links one local object and finds free names for duplicates. Paths become fixed text
 * buffers, and copy_object picks the way by file type; a regular file goes through
 * copy_file_range() first, or through a read and write loop when the kernel cannot do it. The
 * functions that report a real target build on the plain ones and try numbered names when source
 * and target are one object. Failures travel as GError, and G_FILE_ERROR_EXIST steers the flow: it
 * leads to a merge or to the next name. No state is kept between calls.
 */
#include "vfs/jobs/local_copy.h"

#include "base/error.h"
#include "base/fd.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/utils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// How much one call of copy_file_range() moves, so that progress and cancelling are heard often enough.
constexpr size_t copy_step = 8 << 20;
// Both the floor of the read buffer and the size above which sequential reading is announced. With
// 4096-byte blocks, eight blocks give 32768, so the buffer gets 131072 bytes; with 65536-byte
// blocks it gets 524288.
constexpr size_t least_buffer = 128 << 10;

// The extra byte holds the terminating NUL of a path of exactly KORVEL_VFS_PATH_MAX bytes.
struct Local {
    char text[KORVEL_VFS_PATH_MAX + 1];
};

} // namespace

// The buffer is written on success alone, so callers must not read it after false.
static bool local_of(KorvelVfsPath* path, Local& local, GError** error)
{
    const std::optional<std::string> text =
        _korvel_vfs_path_translate_dup_string(path, KORVEL_VFS_PATH_SCHEME_FILE, error);
    if (!text)
        return false;
    if (text->size() > KORVEL_VFS_PATH_MAX) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG,
                            _("Path too long to fit into buffer"));
        return false;
    }
    std::memcpy(local.text, text->c_str(), text->size() + 1);
    return true;
}

// For messages alone: GLib may replace bytes that it cannot decode, so the result need not name
// the file any more and must not go to a system call.
static std::string display(const char* filename)
{
    return take_string(g_filename_display_name(filename));
}

// The message, with the file's display name, followed by " (" and the system's text.
static bool fail(GError** error, int errnum, const char* format, const char* filename)
{
    // The error number comes in as a value because the calls from here on may change errno. The
    // format must hold exactly one %s.
    const std::string text = strprintf(format, display(filename).c_str());
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errnum), "%s (%s)", text.c_str(),
                g_strerror(errnum));
    return false;
}

// The number was copied into the parameter before the call, so unlink cannot hide the real cause
// by changing errno.
static bool fail_and_remove(GError** error, int errnum, const char* format, const char* filename,
                            const char* target)
{
    unlink(target);
    return fail(error, errnum, format, filename);
}

// The mode of a copy of a regular file: the source's, readable and writable by its new owner when the
// source was not the copier's to change.
static mode_t copy_mode(int source_fd, const struct stat& status)
{
    const mode_t mode = status.st_mode & 07777;
    if ((mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR))
        return mode;
    // The missing bits are added for another owner's file or a read-only file system: 0444 | 0600
    // gives 0644. The copier's own 0444 file on a writable file system stays 0444, also when
    // fstatvfs fails.
    struct statvfs file_system;
    if (status.st_uid != geteuid() ||
        (fstatvfs(source_fd, &file_system) == 0 && (file_system.f_flag & ST_RDONLY)))
        return mode | S_IRUSR | S_IWUSR;
    return mode;
}

static bool write_through(int target_fd, const char* buffer, size_t length, const char* target,
                          GError** error)
{
    // write() may take less than it was given, so the loop goes on behind what was taken: after 4
    // of 10 bytes the pointer moves by 4 and 6 remain.
    while (length > 0) {
        const ssize_t written = write(target_fd, buffer, length);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(error, errno, _("Failed to write data to \"%s\""), target);
        }
        buffer += written;
        length -= size_t(written);
    }
    return true;
}

// A stop asked for by the callback becomes an EINTR error, so it takes the same clean-up path as a
// real failure and callers can still tell it apart.
static bool stopped(GError** error)
{
    _korvel_vfs_set_error_from_errno(error, EINTR);
    return false;
}

// Moves the data inside the kernel while it can. False with `fallback` set when this file system cannot.
static bool copy_in_kernel(int source_fd, int target_fd, const char* source, const char* target,
                           KorvelVfsIOProgress progress, gpointer user_data, bool& fallback, GError** error)
{
    // Zero means that nothing has reached the target yet, the condition for handing over to
    // copy_by_reading. The null offsets below make the kernel advance the descriptors' own
    // positions, which then still stand at the start.
    guint64 copied = 0;
    for (;;) {
        const ssize_t moved = copy_file_range(source_fd, nullptr, target_fd, nullptr, copy_step, 0);
        if (moved < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // Before the first byte, these codes are taken to mean that the call does not work for
            // this pair of files. No error is set then, so the caller can pass the same one to the
            // second attempt. After some bytes have moved, the same codes are reported as
            // failures.
            if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                                errno == EBADF || errno == EPERM)) {
                fallback = true;
                return false;
            }
            // Which side failed is not told; a failed read is likelier to leave the target writable.
            const int errnum = errno;
            // Space, quota and file size limits concern the side being written. A full disk
            // reaches callers as G_FILE_ERROR_NOSPC.
            return errnum == ENOSPC || errnum == EDQUOT || errnum == EFBIG
                       ? fail(error, errnum, _("Failed to write data to \"%s\""), target)
                       : fail(error, errnum, _("Failed to read data from \"%s\""), source);
        }
        // Zero is the end of the source, and after some bytes it means success. As the very first
        // answer it leaves the decision to reading. An empty file goes that way too: its first
        // read() returns 0 and the copy succeeds.
        if (moved == 0) {
            // Some files, such as those of /proc, have content that only reading yields.
            fallback = copied == 0;
            return !fallback;
        }
        copied += guint64(moved);
        if (progress && !progress(guint64(moved), user_data))
            return stopped(error);
    }
}

static bool copy_by_reading(int source_fd, int target_fd, const struct stat& status, const char* source,
                            const char* target, KorvelVfsIOProgress progress, gpointer user_data,
                            GError** error)
{
    std::vector<char> buffer(std::max<size_t>(size_t(status.st_blksize) * 8, least_buffer));
    for (;;) {
        const ssize_t count = read(source_fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(error, errno, _("Failed to read data from \"%s\""), source);
        }
        if (count == 0)
            return true;
        if (!write_through(target_fd, buffer.data(), size_t(count), target, error))
            return false;
        // The callback hears of bytes already written, so a refusal after the last block still
        // fails the whole copy.
        if (progress && !progress(guint64(count), user_data))
            return stopped(error);
    }
}

// Gives the copy the special bits that it may keep: set-user-id only for the same owner, set-group-id for
// the same group.
static void set_special_bits(mode_t mode, const struct stat& source, int target_fd)
{
    struct stat copy;
    if ((mode & 07000) == 0 || fstat(target_fd, &copy) != 0)
        return;
    // The sticky bit depends on no owner. A source with mode 06755 whose copy has the same owner
    // but another group keeps 04000 and loses 02000.
    mode_t kept = mode & S_ISVTX;
    if ((mode & S_ISUID) && copy.st_uid == source.st_uid)
        kept |= S_ISUID;
    if ((mode & S_ISGID) && copy.st_gid == source.st_gid)
        kept |= S_ISGID;
    // The low bits come from the copy and not from the source, so what the umask took away at
    // creation stays away.
    if (kept)
        fchmod(target_fd, (copy.st_mode & 0777) | kept);
}

// The order matters: the data is moved first, then times and special bits are set, and the target
// is closed last. A later write would change the modification time again, and on Linux it can
// clear set-user-id and set-group-id.
static bool copy_regular(const char* source, const char* target, KorvelVfsIOProgress progress,
                         gpointer user_data, GError** error)
{
    Fd in = Fd::open(source, O_RDONLY);
    struct stat status;
    if (!in || fstat(in.get(), &status) != 0)
        return fail(error, errno, _("Failed to open \"%s\" for reading"), source);

    const mode_t mode = copy_mode(in.get(), status);
    // O_EXCL guarantees that the target is a new file made by this call, which is why later
    // failures may unlink it. The descriptor stays writable even when the mode, such as 0444,
    // denies writing.
    Fd out = Fd::open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode & 0777);
    if (!out) {
        const int errnum = errno;
        // These codes become G_FILE_ERROR_EXIST, on which _korvel_vfs_io_local_copy turns to a
        // merge or a numbered name.
        if (errnum == EEXIST || errnum == EISDIR || errnum == EMLINK) {
            g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_EXIST, "%s (%s)",
                        strprintf(_("The file \"%s\" already exists"), display(target).c_str()).c_str(),
                        g_strerror(errnum));
            return false;
        }
        return fail(error, errnum, _("Failed to open \"%s\" for writing"), target);
    }
    // A small file is read in one go anyway.
    if (size_t(status.st_size) > least_buffer)
        posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    bool fallback = false;
    Error failure;
    bool copied =
        copy_in_kernel(in.get(), out.get(), source, target, progress, user_data, fallback, failure.out());
    if (!copied && fallback)
        copied =
            copy_by_reading(in.get(), out.get(), status, source, target, progress, user_data, failure.out());
    if (!copied) {
        unlink(target);
        failure.propagate(error);
        return false;
    }

    // Whole seconds are kept: 12.75 becomes 12. The result of futimens is not looked at, so a file
    // system that refuses the times does not fail the copy.
    const timespec times[2] = {{status.st_atim.tv_sec, 0}, {status.st_mtim.tv_sec, 0}};
    futimens(out.get(), times);
    set_special_bits(mode, status, out.get());
    // Some file systems report a failed write as late as close(), so the copy counts as done only
    // after it.
    if (!out.close())
        return fail_and_remove(error, errno, _("Failed to write data to \"%s\""), target, target);
    return true;
}

// A link to a folder answers no, so a merge does not go through such a link; mkdir then fails with
// EEXIST.
static bool is_folder(const char* path)
{
    struct stat status;
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

static bool copy_object(const char* source, const char* target, KorvelVfsIOProgress progress,
                        gpointer user_data, bool merge, GError** error)
{
    struct stat status;
    // The object is looked at without following it, so even a broken link is copied as a link.
    if (lstat(source, &status) != 0)
        return fail(error, errno, _("Failed to determine file info for \"%s\""), source);

    // copy_regular reports its own progress and returns past the single report at the end.
    if (S_ISREG(status.st_mode))
        return copy_regular(source, target, progress, user_data, error);
    if (S_ISFIFO(status.st_mode)) {
        if (mkfifo(target, status.st_mode & 07777) != 0)
            return fail(error, errno, _("Failed to create named fifo \"%s\""), target);
    } else if (S_ISDIR(status.st_mode)) {
        // The owner gets read and write rights so that contents can be added later: 0555 becomes
        // 0755. A folder that is merged into keeps the mode it has.
        if (!(merge && is_folder(target)) && mkdir(target, (status.st_mode & 0777) | S_IRUSR | S_IWUSR) != 0)
            return fail(error, errno, _("Failed to create directory \"%s\""), target);
    } else if (S_ISLNK(status.st_mode)) {
        // One byte more than the stated size, because an answer that fills the buffer may be cut
        // short. For the text "abc", size 3 gives a buffer of 4 and one call is enough; where the
        // size is given as 0, the buffer grows through 1 and 2 to 4.
        std::string text(size_t(std::max<off_t>(status.st_size, 0)) + 1, '\0');
        for (;;) {
            const ssize_t length = readlink(source, text.data(), text.size());
            if (length < 0)
                return fail(error, errno, _("Failed to create symbolic link \"%s\""), target);
            if (size_t(length) < text.size()) {
                text.resize(size_t(length));
                break;
            }
            text.resize(text.size() * 2);
        }
        if (symlink(text.c_str(), target) != 0)
            return fail(error, errno, _("Failed to create symbolic link \"%s\""), target);
    } else {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Special files cannot be copied"));
        return false;
    }
    // The object is complete by now, so the callback's answer has nothing to stop and is not used.
    if (progress)
        progress(guint64(status.st_size), user_data);
    return true;
}

bool _korvel_vfs_io_local_copy_file(KorvelVfsPath* source, KorvelVfsPath* target,
                                    KorvelVfsIOProgress progress, gpointer user_data, bool merge,
                                    GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    Local from, to;
    if (!local_of(source, from, error) || !local_of(target, to, error))
        return false;
    return copy_object(from.text, to.text, progress, user_data, merge, error);
}

// An inode number is unique within one device, so both are compared. The flags choose between a
// link itself (AT_SYMLINK_NOFOLLOW) and what it leads to (0).
static bool same_status(const char* a, const char* b, int flags)
{
    struct stat first, second;
    return fstatat(AT_FDCWD, a, &first, flags) == 0 && fstatat(AT_FDCWD, b, &second, flags) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Links are not followed for the objects but are for their folders. Hard links /x/a and /y/a share
// an inode but not a folder, so they are two objects; /x/a and /l/a are one when /l is a link to
// /x.
bool _korvel_vfs_io_local_same_object(const char* source, const char* target)
{
    return same_status(source, target, AT_SYMLINK_NOFOLLOW) &&
           same_status(path_dirname(source).c_str(), path_dirname(target).c_str(), 0);
}

bool _korvel_vfs_io_local_leads_to(const char* source, const char* target)
{
    struct stat link, through, other;
    if (lstat(source, &link) != 0 || lstat(target, &other) != 0)
        return false;
    if (!S_ISLNK(link.st_mode))
        return _korvel_vfs_io_local_same_object(source, target);
    // The source is followed and the target is not: for a link /l to /f and the target /f, both
    // sides give the inode of /f. A broken link makes stat fail and leads nowhere.
    return stat(source, &through) == 0 && through.st_dev == other.st_dev && through.st_ino == other.st_ino;
}

// Whether the target names the source itself, by its path or by another way to the same object.
static bool onto_itself(KorvelVfsPath* source, KorvelVfsPath* target)
{
    // Equal paths settle it without a look at the disk. After that, a path with no local form or
    // an object that does not exist means no, and the reason is dropped.
    if (korvel_vfs_path_equal(source, target))
        return true;
    Local from, to;
    return local_of(source, from, nullptr) && local_of(target, to, nullptr) &&
           _korvel_vfs_io_local_same_object(from.text, to.text);
}

// Calls make with one name after another until one is free. Creating instead of looking first
// leaves no gap in which another process could take the name. With "copy of a" present, number 1
// fails with G_FILE_ERROR_EXIST and number 2 makes "another copy of a"; a different error ends the
// search. The name comes from the source and the folder from the target, which must not be a root.
template <typename Make>
static bool make_numbered(KorvelVfsPath* source, KorvelVfsPath* target, bool link,
                          Ref<KorvelVfsPath>* real_target, const Make& make, GError** error)
{
    KorvelVfsPath* folder = korvel_vfs_path_get_parent(target);
    for (unsigned number = 1;; ++number) {
        Ref<KorvelVfsPath> named = _korvel_vfs_io_local_next_name(source, folder, number, link, error);
        if (!named)
            return false;
        Error failure;
        if (make(named.get(), failure.out())) {
            if (real_target)
                *real_target = std::move(named);
            return true;
        }
        if (!failure.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
            failure.propagate(error);
            return false;
        }
    }
}

bool _korvel_vfs_io_local_copy(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               KorvelVfsIOProgress progress, gpointer user_data, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    const auto copy_to = [&](KorvelVfsPath* path, GError** failure) {
        return _korvel_vfs_io_local_copy_file(source, path, progress, user_data, false, failure);
    };
    if (!korvel_vfs_path_is_root(target) && korvel_vfs_path_equal(source, target))
        return make_numbered(source, target, false, real_target, copy_to, error);
    // Only a target that exists can be the source by another name; the first try finds out.
    Error failure;
    if (!copy_to(target, failure.out())) {
        if (!failure.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
            failure.propagate(error);
            return false;
        }
        if (!korvel_vfs_path_is_root(target) && onto_itself(source, target))
            return make_numbered(source, target, false, real_target, copy_to, error);
        // Merging waits until the source is known to be another object; otherwise a folder copied
        // onto itself would count as done and get no new name. Over an existing file this try
        // fails with G_FILE_ERROR_EXIST again, now for the caller.
        if (!_korvel_vfs_io_local_copy_file(source, target, progress, user_data, true, error))
            return false;
    }
    if (real_target)
        *real_target = retain(target);
    return true;
}

bool _korvel_vfs_io_local_link_file(KorvelVfsPath* source, KorvelVfsPath* target, GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    Local from, to;
    if (!local_of(source, from, error) || !local_of(target, to, error))
        return false;
    struct stat status;
    // symlink() accepts a text that leads nowhere, so the source is looked up first. A broken link
    // passes, since it is not followed.
    if (lstat(from.text, &status) != 0)
        return fail(error, errno, _("Failed to determine file info for \"%s\""), from.text);
    if (symlink(from.text, to.text) != 0)
        return fail(error, errno, _("Failed to create symbolic link \"%s\""), to.text);
    return true;
}

bool _korvel_vfs_io_local_link(KorvelVfsPath* source, KorvelVfsPath* target, Ref<KorvelVfsPath>* real_target,
                               GError** error)
{
    g_return_val_if_fail(source != NULL, false);
    g_return_val_if_fail(target != NULL, false);
    const auto link_to = [&](KorvelVfsPath* path, GError** failure) {
        return _korvel_vfs_io_local_link_file(source, path, failure);
    };
    // Unlike the copy, this is asked before the first try. There is no merge, so a different
    // existing target fails with G_FILE_ERROR_EXIST.
    if (!korvel_vfs_path_is_root(target) && onto_itself(source, target))
        return make_numbered(source, target, true, real_target, link_to, error);
    if (!_korvel_vfs_io_local_link_file(source, target, error))
        return false;
    if (real_target)
        *real_target = retain(target);
    return true;
}

// The name that the pattern, a text with one "%s" at its end and perhaps one "%u" before it, made of
// `name`, if it did.
static std::optional<std::string> made_from(std::string_view name, std::string_view pattern)
{
    // In "copy of %s" the marker stands at 8, so "copy of a.txt" gives "a.txt". A translation that
    // does not end in %s gives no result.
    const size_t text = pattern.rfind("%s");
    if (text == pattern.npos || text + 2 != pattern.size())
        return std::nullopt;
    const size_t number = pattern.find("%u");
    if (number == pattern.npos || number > text) {
        if (!name.starts_with(pattern.substr(0, text)))
            return std::nullopt;
        return std::string(name.substr(text));
    }
    const std::string_view before = pattern.substr(0, number);
    const std::string_view between = pattern.substr(number + 2, text - number - 2);
    if (!name.starts_with(before))
        return std::nullopt;
    name.remove_prefix(before.size());
    // For "12th copy of a" and "%uth copy of %s", the digits end at 2, the text between has 11
    // characters, and the rest from 13 is "a". A name without leading digits, or with nothing
    // after them, does not match.
    const size_t digits = name.find_first_not_of("0123456789");
    if (digits == 0 || digits == name.npos || !name.substr(digits).starts_with(between))
        return std::nullopt;
    return std::string(name.substr(digits + between.size()));
}

// Takes off one level, so copying "copy of a" leads to "another copy of a" and the words do not
// pile up. Patterns are matched in their translated form, and a name that fits none comes back
// whole.
static std::string base_of_copy(const std::string& name)
{
    for (const char* pattern : {N_("copy of %s"), N_("another copy of %s"), N_("third copy of %s")}) {
        if (std::optional<std::string> base = made_from(name, _(pattern)))
            return *base;
    }
    // The form for 4 is taken because numbered_name uses this pattern from 4 on.
    return made_from(name, P_("%uth copy of %s", "%uth copy of %s", 4)).value_or(name);
}

static std::string numbered_name(const std::string& base, unsigned number, bool link)
{
    static const char* const copies[] = {N_("copy of %s"), N_("another copy of %s"), N_("third copy of %s")};
    static const char* const links[] = {N_("link to %s"), N_("another link to %s"), N_("third link to %s")};
    // The tables hold untranslated texts for 1 to 3 at index number - 1, and _() translates them
    // at use. Zero must not come in; _korvel_vfs_io_local_next_name rejects it.
    if (number <= 3)
        return strprintf(_((link ? links : copies)[number - 1]), base.c_str());
    if (link)
        return strprintf(P_("%uth link to %s", "%uth link to %s", number), number, base.c_str());
    return strprintf(P_("%uth copy of %s", "%uth copy of %s", number), number, base.c_str());
}

Ref<KorvelVfsPath> _korvel_vfs_io_local_next_name(KorvelVfsPath* source, KorvelVfsPath* folder,
                                                  unsigned number, bool link, GError** error)
{
    g_return_val_if_fail(source != NULL, nullptr);
    g_return_val_if_fail(folder != NULL, nullptr);
    g_return_val_if_fail(number > 0, nullptr);
    // File names may use another encoding than the UTF-8 of the patterns, so the name is
    // converted, built and converted back. A name that does not convert gives null with GLib's
    // error.
    gchar* utf8 = g_filename_to_utf8(korvel_vfs_path_get_name(source), -1, nullptr, nullptr, error);
    if (!utf8)
        return nullptr;
    const std::string name = take_string(utf8);
    // A link keeps the full name: "copy of a" is linked as "link to copy of a", while its copies
    // are numbered from the base "a".
    const std::string made = numbered_name(link ? name : base_of_copy(name), number, link);
    gchar* filename = g_filename_from_utf8(made.c_str(), -1, nullptr, nullptr, error);
    if (!filename)
        return nullptr;
    return korvel_vfs_path_relative(folder, take_string(filename).c_str());
}

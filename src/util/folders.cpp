/*
 * Finds the home folder once and keeps it, and makes folders from the top of a path downwards,
 * turning the first error number into a GError.
 */
#include "util/folders.h"

#include "base/i18n.h"
#include "util/locale.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <err.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// An empty HOME counts as unset. The entry's texts lie in the local buffer, so the result must be
// a copy.
static std::string find_homedir()
{
    if (const char* home = g_getenv("HOME"); home && *home)
        return home;

    passwd entry;
    passwd* found = nullptr;
    char buffer[16384];
    getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found);
    if (!found || !*found->pw_dir)
        errx(EXIT_FAILURE, "Unable to determine users home directory");
    return found->pw_dir;
}

const char* yolm_get_homedir()
{
    // Initialised once even when several threads call; later changes of HOME have no effect.
    static const std::string home = find_homedir();
    return home.c_str();
}

// Returns the system's error number, or 0 when the folder is there afterwards.
static int make_folder(const std::string& path, mode_t mode, mode_t despite_umask = 0)
{
    // errno is taken before stat() can overwrite it. The folder's presence decides, not mkdir(),
    // so one that existed or that another process has just made is a success.
    const int errnum = mkdir(path.c_str(), mode) == 0 ? 0 : errno;
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return errnum;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;

    // Changing the umask instead would affect the files that other threads are making meanwhile.
    if (errnum == 0 && (status.st_mode & despite_umask) != despite_umask)
        chmod(path.c_str(), (status.st_mode & ALLPERMS) | despite_umask);
    return 0;
}

// "/a/b/c/" loses its last slash, then "/a" and "/a/b" are made as parents and "/a/b/c" with
// `mode`. Under a umask of 0277 a new parent would get 0500; S_IRWXU raises it to 0700.
static int make_hierarchy(std::string path, mode_t mode)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    for (size_t slash = path.find('/', 1); slash != path.npos; slash = path.find('/', slash + 1)) {
        if (const int errnum = make_folder(path.substr(0, slash), ACCESSPERMS, S_IRWXU))
            return errnum;
    }
    return make_folder(path, mode);
}

bool yolm_mkdirhier(const char* path, mode_t mode, GError** error)
{
    g_return_val_if_fail(path != NULL, false);

    const int errnum = make_hierarchy(path, mode);
    if (errnum != 0 && error) {
        yolm_util_i18n_init();
        g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errnum),
                    _("Error creating directory '%s': %s"), path, g_strerror(errnum));
    }
    return errnum == 0;
}

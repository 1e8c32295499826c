#include "vfs/files/path_list.h"

#include "base/error.h"
#include "base/text.h"

#include <string_view>

GType korvel_vfs_path_list_get_type()
{
    static const GType type = g_boxed_type_register_static(
        "KorvelVfsPathList",
        [](gpointer list) -> gpointer {
            return new KorvelVfsPathList(*static_cast<KorvelVfsPathList*>(list));
        },
        [](gpointer list) { delete static_cast<KorvelVfsPathList*>(list); });
    return type;
}

KorvelVfsPathList korvel_vfs_path_list_from_string(const char* text, GError** error)
{
    KorvelVfsPathList paths;
    if (!text)
        return paths;

    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));

        if (line.starts_with('#'))
            continue;
        line = trim(line.substr(0, line.find('\r')));
        if (line.empty())
            continue;

        Error failure;
        Ref<KorvelVfsPath> path = korvel_vfs_path_new(std::string(line).c_str(), failure.out());
        if (!path) {
            failure.propagate(error);
            return {};
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Whether a line would lose or cut some of the local form, which trim() and the reader's line ends do.
static bool needs_uri(const KorvelVfsPath* path, const std::string& local)
{
    if (korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH)
        return true;
    return local.find_first_of("\r\n") != local.npos || trim(local).size() != local.size();
}

std::string korvel_vfs_path_list_to_string(const KorvelVfsPathList& paths)
{
    std::string text;
    for (const Ref<KorvelVfsPath>& path : paths) {
        if (&path != paths.data())
            text += '\n';
        const std::string local = korvel_vfs_path_dup_string(path.get());
        text += needs_uri(path.get(), local) ? korvel_vfs_path_dup_uri(path.get()) : local;
    }
    return text;
}

void korvel_vfs_path_list_append(KorvelVfsPathList& paths, KorvelVfsPath* path)
{
    g_return_if_fail(path != NULL);
    paths.push_back(retain(path));
}

void korvel_vfs_path_list_prepend(KorvelVfsPathList& paths, KorvelVfsPath* path)
{
    g_return_if_fail(path != NULL);
    paths.insert(paths.begin(), retain(path));
}

/*
 * Derives all installation folders from a single known one and searches for resources there before
 * the system's places. find_installation() yields a folder and its kind, relocate_and_export()
 * works out the others, and install_folders() keeps them for the life of the process. Where the
 * prefix is not /usr, extra_resource_init() fills own_paths, which the lookup functions consult
 * ahead of the yolm_resource_ ones. The folders and the executable's path are each settled by
 * whoever asks first, so both init functions have to run before the getters.
 */
#include "vfs/install/prefix.h"

#include "base/text.h"
#include "util/search_path.h"
#include "vfs/install/relocation.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

struct FolderKind {
    const char* default_path;
    const char* variable;
};

// A folder that was found and the kind whose default it takes the place of: {"/opt/x/bin",
// EXTRA_RESOURCE_BINDIR} stands where /usr/bin would.
struct FoundFolder {
    std::string path;
    ExtraResourceInstallDir kind;
};

} // namespace

// Indexed by ExtraResourceInstallDir, so the rows must keep the order of the enumerators. For a
// moved installation the paths matter only by how they lie to each other.
static constexpr FolderKind folder_kinds[] = {
    {"/usr", "BRAVOLEN_PREFIXDIR"},
    {"/usr/bin", "BRAVOLEN_BINDIR"},
    {"/usr/lib", "BRAVOLEN_LIBDIR"},
    {"/usr/libexec", "BRAVOLEN_LIBEXECDIR"},
    {"/usr/share", "BRAVOLEN_DATADIR"},
    {"/etc", "BRAVOLEN_SYSCONFDIR"},
    {"/usr/share/locale", "BRAVOLEN_LOCALEDIR"},
    {"/usr/lib/bravolenx-1", "BRAVOLEN_KORVELXDIR"},
};
static constexpr const char* standard_prefix = folder_kinds[EXTRA_RESOURCE_PREFIXDIR].default_path;

// One search path for each resource type. While one is empty, merge() passes on the standard
// result as it is.
static std::array<SearchPath, YOLM_RESOURCE_N_TYPES> own_paths;

static std::optional<std::string> extra_resource_read_self_exe()
{
    return take_optional_string(g_file_read_link("/proc/self/exe", nullptr));
}

static FoundFolder find_installation(const char* invocation_name, ExtraResourceInstallDir kind)
{
    // This is not the BRAVOLEN_PREFIXDIR that relocate_and_export() sets, so a child that inherits
    // the exported folders still looks for its own installation.
    if (const char* prefix = g_getenv("BRAVOLEN_PREFIX"))
        return {prefix, EXTRA_RESOURCE_PREFIXDIR};
    if (auto folder = find_executable_folder({.kernel_path = extra_resource_read_self_exe(),
                                              .invocation_name = optional_string(invocation_name),
                                              .shell_path = optional_string(g_getenv("_"))}))
        return {*folder, kind};
    // The default stands for itself here, so relocation gives every folder its default path.
    return {standard_prefix, EXTRA_RESOURCE_PREFIXDIR};
}

// From /opt/x/bin as the folder of executables come /opt/x as the prefix, /opt/x/share for data
// and /opt/etc for the configuration, since /etc lies beside /usr and not inside it.
static std::vector<std::string> relocate_and_export(const FoundFolder& found)
{
    std::vector<std::string> folders;
    for (const FolderKind& kind : folder_kinds) {
        folders.push_back(
            relocate_folder(found.path, folder_kinds[found.kind].default_path, kind.default_path));
        // TRUE replaces a value inherited from the parent process, which may belong to another
        // installation.
        g_setenv(kind.variable, folders.back().c_str(), TRUE);
    }
    return folders;
}

// The first call settles the folders for good.
static const std::vector<std::string>& install_folders(const char* invocation_name = nullptr,
                                                       ExtraResourceInstallDir kind = EXTRA_RESOURCE_BINDIR)
{
    // The arguments count only while this is initialised. A getter that comes before
    // extra_resource_init() settles the folders with no invocation name and EXTRA_RESOURCE_BINDIR.
    static const std::vector<std::string> folders =
        relocate_and_export(find_installation(invocation_name, kind));
    return folders;
}

// The user's own folder goes first, so that the installation never hides what the user has saved.
static void search_before_system(YolmResourceType type, const std::string& folder)
{
    extra_resource_push_path(type, yolm_resource_save_location(type, nullptr, false)->c_str());
    extra_resource_push_path(type, folder.c_str());
}

void extra_resource_init(const char* invocation_name, ExtraResourceInstallDir kind)
{
    static bool initialized = false;
    // The flag is set along with the test, so a second call cannot push the same folders again.
    if (std::exchange(initialized, true))
        return;

    const std::vector<std::string>& folders = install_folders(invocation_name, kind);
    // An installation in /usr pushes nothing, which leaves the searches to the yolm_resource_
    // functions.
    if (folders[EXTRA_RESOURCE_PREFIXDIR] == standard_prefix)
        return;
    search_before_system(YOLM_RESOURCE_DATA, folders[EXTRA_RESOURCE_DATADIR]);
    // The counterpart of /etc/xdg: with the executable in /opt/x/bin this is /opt/etc/xdg.
    search_before_system(YOLM_RESOURCE_CONFIG, join_path(folders[EXTRA_RESOURCE_SYSCONFDIR], "xdg"));
    search_before_system(YOLM_RESOURCE_ICONS, join_path(folders[EXTRA_RESOURCE_DATADIR], "icons"));
    search_before_system(YOLM_RESOURCE_THEMES, join_path(folders[EXTRA_RESOURCE_DATADIR], "themes"));
}

// The text belongs to the static list and stays valid until the process ends; the caller must not
// free it.
const char* extra_resource_get_install_dir(ExtraResourceInstallDir kind)
{
    g_return_val_if_fail(kind < std::size(folder_kinds), nullptr);
    return install_folders()[kind].c_str();
}

// The first call settles the path for good.
static const char* self_path(const std::string& candidate)
{
    static const std::string path = candidate;
    return path.c_str();
}

void extra_resource_init_self_path(const char* name)
{
    // The kernel's answer comes first, then `name`, and PACKAGE_NAME when `name` is null.
    self_path(extra_resource_read_self_exe().value_or(name ? name : PACKAGE_NAME));
}

const char* extra_resource_get_self_path()
{
    // This candidate is built at each call but used only if nothing has settled the path before.
    // Building it also settles the installation folders, so extra_resource_init() has to come
    // earlier.
    return self_path(join_path(extra_resource_get_install_dir(EXTRA_RESOURCE_BINDIR), PACKAGE_NAME));
}

void extra_resource_push_path(YolmResourceType type, const char* path)
{
    g_return_if_fail(TYPE_VALID(type));
    g_return_if_fail(path != NULL);
    // Appended, so folders pushed earlier stay ahead of later ones.
    own_paths[type].folders.emplace_back(path);
}

// Keeps the own results in front and puts the standard ones behind them.
static std::vector<std::string> merge(std::vector<std::string> own, std::vector<std::string> standard)
{
    if (own.empty())
        return standard;
    if (!standard.empty())
        append_unique(own, standard);
    return own;
}

std::vector<std::string> extra_resource_dirs(YolmResourceType type)
{
    g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
    return merge(own_paths[type].folders, yolm_resource_dirs(type));
}

std::optional<std::string> extra_resource_lookup(YolmResourceType type, const char* filename)
{
    g_return_val_if_fail(TYPE_VALID(type), std::nullopt);
    g_return_val_if_fail(filename != NULL && strlen(filename) > 0, std::nullopt);
    // The first hit ends the search, so a file in an own folder hides one of the same name in the
    // system's.
    if (std::optional<std::string> path = own_paths[type].lookup(filename))
        return path;
    return yolm_resource_lookup(type, filename);
}

std::vector<std::string> extra_resource_lookup_all(YolmResourceType type, const char* filename)
{
    g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
    g_return_val_if_fail(filename != NULL && strlen(filename) > 0, std::vector<std::string>());
    return merge(own_paths[type].lookup_all(filename), yolm_resource_lookup_all(type, filename));
}

std::vector<std::string> extra_resource_match(YolmResourceType type, const char* pattern, bool unique)
{
    g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
    g_return_val_if_fail(pattern != NULL, std::vector<std::string>());
    return merge(own_paths[type].match(pattern, unique), yolm_resource_match(type, pattern, unique));
}

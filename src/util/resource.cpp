/*
 * Builds one list of folders per resource type from the environment and answers lookups from it.
 * The lists are made on the first call that passes its checks and then kept for the whole run, so
 * later changes to the variables have no effect. Lookups go through the search path, while save
 * locations use the separately stored user folder, which pushing and popping never touch.
 */
#include "util/resource.h"

#include "base/text.h"
#include "util/folders.h"
#include "util/resource_environment.h"

#include <array>
#include <cstring>

using Folders = std::vector<std::string>;

static std::string in_home(const char* name)
{
    return join_path(yolm_get_homedir(), name);
}

static std::string make_user_folder(const Environment& environment, const char* variable,
                                    const char* default_name)
{
    const char* value = environment(variable);
    // An empty variable counts as unset here. If the folder cannot be made, there is just a
    // warning and its path is used all the same.
    const std::string folder = value && *value ? value : in_home(default_name);
    if (!yolm_mkdirhier(folder.c_str(), 0700, nullptr))
        g_warning("Invalid %s directory `%s', program may behave incorrectly.", variable, folder.c_str());
    return folder;
}

static Folders with_system_folders(const Environment& environment, const std::string& user_folder,
                                   const char* variable, const char* defaults, const char* last)
{
    const char* value = environment(variable);
    Folders folders{user_folder};
    // Only an unset variable brings in the defaults; one that is set but empty does not. Relative
    // entries are skipped, so "/opt:rel" gives the user's folder, /opt and then the fixed last
    // folder.
    for (const std::string& folder : split(value ? value : defaults, ":")) {
        if (folder.starts_with('/'))
            folders.push_back(folder);
    }
    // Often a repeat of a folder already listed, which make_resource removes.
    folders.push_back(last);
    return folders;
}

static Folders with_subfolders(Folders first, const Folders& parents, const char* name,
                               const Folders& last = {})
{
    // The parents' order is kept between the two fixed lists. With parents /a and /b and the name
    // "themes", the result is first, /a/themes, /b/themes, last.
    for (const std::string& parent : parents)
        first.push_back(join_path(parent, name));
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

// The first of the folders is the user's.
static Resource make_resource(Folders folders)
{
    // Copied before the slashes are cut, so that it keeps the form the user gave.
    std::string user_folder = folders.front();
    for (std::string& folder : folders) {
        // The size check leaves the root folder "/" whole. Cutting has to come before the removal
        // of duplicates, or "/a/" and "/a" would count as two folders and lookup_all would report
        // their files twice.
        while (folder.size() > 1 && folder.ends_with('/'))
            folder.pop_back();
    }
    remove_duplicates(folders);
    return {std::move(user_folder), {std::move(folders)}};
}

std::array<Resource, YOLM_RESOURCE_N_TYPES> read_resource_environment(const Environment& environment)
{
    const std::string cache_home = make_user_folder(environment, "XDG_CACHE_HOME", ".cache");
    const std::string data_home = make_user_folder(environment, "XDG_DATA_HOME", ".local/share");
    const std::string config_home = make_user_folder(environment, "XDG_CONFIG_HOME", ".config");
    const Folders data = with_system_folders(environment, data_home, "XDG_DATA_DIRS",
                                             "/usr/share:/usr/local/share", "/usr/share");

    // The order must be that of YolmResourceType, because resource() uses the type as an index.
    // The first folder in each list becomes the save location: for icons the one under the data
    // folder, for themes the one in the home folder.
    return {
        make_resource(data),
        make_resource(with_system_folders(environment, config_home, "XDG_CONFIG_DIRS", "/etc/xdg:/etc/yolm4",
                                          "/etc/xdg")),
        make_resource({cache_home}),
        make_resource(with_subfolders({join_path(data_home, "icons"), in_home(".icons")}, data, "icons",
                                      {"/usr/share/pixmaps", "/usr/local/share/pixmaps"})),
        make_resource(with_subfolders({in_home(".themes")}, data, "themes")),
    };
}

static Resource& resource(YolmResourceType type)
{
    // The language runs this once even if several threads arrive together. The index is not
    // checked here, so each caller tests TYPE_VALID first.
    static std::array resources = read_resource_environment(g_getenv);
    return resources[type];
}

std::vector<std::string> yolm_resource_dirs(YolmResourceType type)
{
    g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
    // Gives a copy, so the caller's list does not change with a later push or pop.
    return resource(type).path.folders;
}

std::optional<std::string> yolm_resource_lookup(YolmResourceType type, const char* filename)
{
    g_return_val_if_fail(TYPE_VALID(type), std::nullopt);
    g_return_val_if_fail(filename != NULL && strlen(filename) > 0, std::nullopt);
    return resource(type).path.lookup(filename);
}

std::vector<std::string> yolm_resource_lookup_all(YolmResourceType type, const char* filename)
{
    g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
    g_return_val_if_fail(filename != NULL && strlen(filename) > 0, std::vector<std::string>());
    return resource(type).path.lookup_all(filename);
}

std::vector<std::string> yolm_resource_match(YolmResourceType type, const char* pattern, bool unique)
{
    g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
    g_return_val_if_fail(pattern != NULL, std::vector<std::string>());
    return resource(type).path.match(pattern, unique);
}

std::optional<std::string> yolm_resource_save_location(YolmResourceType type, const char* name, bool create)
{
    g_return_val_if_fail(TYPE_VALID(type), std::nullopt);

    const std::string& user_folder = resource(type).user_folder;
    // Without a name the folder is returned before anything is created, whatever `create` says.
    if (!name || !*name)
        return user_folder;

    std::string path = join_path(user_folder, name);
    // Only the folders above the file are made, never the file: for "sub/rc" that is "sub" in the
    // user's folder. Without `create` the path is returned unchecked.
    if (create && !yolm_mkdirhier(path_dirname(path).c_str(), 0700, nullptr))
        return std::nullopt;
    return path;
}

void yolm_resource_push_path(YolmResourceType type, const char* path)
{
    g_return_if_fail(TYPE_VALID(type));
    g_return_if_fail(path != NULL);
    // Added even if already listed, so that the matching pop removes exactly this entry.
    resource(type).path.folders.emplace_back(path);
}

void yolm_resource_pop_path(YolmResourceType type)
{
    g_return_if_fail(TYPE_VALID(type));
    // Pops without a matching push remove folders that came from the environment; an empty list is
    // left alone.
    if (Folders& folders = resource(type).path.folders; !folders.empty())
        folders.pop_back();
}

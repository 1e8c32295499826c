/*
 * Computes on paths as text, without looking at the file system, so symbolic links are not
 * resolved. Paths are cut into components, compared or shortened, and joined again.
 * find_executable_folder() picks the folder to start from, and relocate_folder() gets from there
 * to the others.
 */
#include "vfs/install/relocation.h"

#include "base/text.h"

#include <algorithm>

using Components = std::vector<std::string>;

static Components components_of(const std::string& path)
{
    Components components;
    for (std::string& component : split(path, "/")) {
        if (component.empty() || component == ".")
            continue;
        // A ".." takes back the component before it and is dropped where there is none:
        // "/a/../../b" gives just "b".
        if (component != "..")
            components.push_back(std::move(component));
        else if (!components.empty())
            components.pop_back();
    }
    return components;
}

std::string extra_resource_canonicalize(const std::string& path)
{
    const std::string relative = join(components_of(path), "/");
    if (path.starts_with('/'))
        return relative.empty() ? "" : "/" + relative;
    return relative.empty() ? "." : relative;
}

// Goes up from `found` by what only `found_default` has and down by what only `wanted_default`
// has. With /opt/x/bin found for /usr/bin and /usr/share wanted, "usr" is common, so one component
// goes and "share" is added: /opt/x/share.
std::string relocate_folder(const std::string& found, const std::string& found_default,
                            const std::string& wanted_default)
{
    const Components from = components_of(found_default);
    const Components to = components_of(wanted_default);
    const auto [up, down] = std::ranges::mismatch(from, to);

    // The first component of an absolute path is the empty one.
    Components result = split(extra_resource_canonicalize(found), "/");
    // Clamped at 0, since `found` can be shallower than its default. /bin found for /usr/bin has
    // the components "" and "bin"; for /etc both go, and the result is /etc.
    result.resize(std::max<ptrdiff_t>(std::ssize(result) - (from.end() - up), 0));

    std::string path = join(result, "/");
    for (auto component = down; component != to.end(); ++component)
        path += "/" + *component;
    // Nothing is left when the wanted folder is the root itself, as for /usr when /bin was found
    // for /usr/bin.
    return path.empty() ? "/" : path;
}

static std::optional<std::string> folder_part(const std::optional<std::string>& path)
{
    const size_t slash = path ? path->rfind('/') : std::string::npos;
    // A bare name has no folder to offer, which lets the caller try its next clue. For "/prog" the
    // slash is the root and has to be kept.
    if (slash == std::string::npos)
        return std::nullopt;
    return slash == 0 ? "/" : path->substr(0, slash);
}

std::optional<std::string> find_executable_folder(const ExecutableClues& clues)
{
    if (auto folder = folder_part(clues.kernel_path))
        return folder;
    if (auto folder = folder_part(clues.invocation_name))
        return folder;
    // The variable is inherited, so it may name the program that started us and not us.
    if (clues.shell_path && clues.invocation_name &&
        clues.shell_path->ends_with("/" + *clues.invocation_name))
        return folder_part(clues.shell_path);
    // Reached for instance when a bare "prog" was invoked and "_" names another program. With "_"
    // as /opt/x/bin/prog the answer would have been /opt/x/bin.
    return std::nullopt;
}

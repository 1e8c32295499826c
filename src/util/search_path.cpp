/*
 * Looks for names and patterns in a list of folders, in the order of the list. Plain names are
 * joined to each folder and tested, while patterns are matched one component at a time by walking
 * down the folders. Results of a lookup are full paths, those of a match are relative names.
 */
#include "util/search_path.h"

#include "base/owned.h"
#include "base/text.h"

static bool is_resource(const std::string& path)
{
    // The final slash alone decides which kind is accepted, so a folder is not found under a name
    // without one.
    return g_file_test(path.c_str(), path.ends_with('/') ? G_FILE_TEST_IS_DIR : G_FILE_TEST_IS_REGULAR);
}

std::optional<std::string> SearchPath::lookup(const std::string& name) const
{
    for (const std::string& folder : folders) {
        if (std::string path = join_path(folder, name); is_resource(path))
            return path;
    }
    return std::nullopt;
}

std::vector<std::string> SearchPath::lookup_all(const std::string& name) const
{
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        if (std::string path = join_path(folder, name); is_resource(path))
            paths.push_back(std::move(path));
    }
    return paths;
}

// GLib's patterns step through a name as UTF-8, which a file name need not be.
static bool matches_glob(const std::string& glob, const char* name)
{
    return g_pattern_match_simple(take_string(g_utf8_make_valid(glob.c_str(), -1)).c_str(),
                                  take_string(g_utf8_make_valid(name, -1)).c_str());
}

// Matches what is left of a pattern in the subfolder `prefix` of `root`.
static void match_below(const std::string& root, const std::string& prefix, const std::string& pattern,
                        std::vector<std::string>& matches)
{
    const size_t slash = pattern.find('/');
    const std::string glob = pattern.substr(0, slash);
    // A component with more pattern after it must be a folder. The slash makes is_resource demand
    // that, and also lets the name serve as the next prefix.
    const char* suffix = slash == pattern.npos ? "" : "/";
    const std::string rest = slash == pattern.npos ? "" : pattern.substr(slash + 1);

    const Owned<GDir, g_dir_close> folder(g_dir_open(join_path(root, prefix).c_str(), 0, nullptr));
    // A folder that is missing or cannot be opened simply contributes no matches.
    if (!folder)
        return;
    while (const char* name = g_dir_read_name(folder.get())) {
        const std::string relative = prefix + name + suffix;
        if (!matches_glob(glob, name) || !is_resource(join_path(root, relative)))
            continue;
        if (rest.empty())
            matches.push_back(relative);
        else
            match_below(root, relative, rest, matches);
    }
}

std::vector<std::string> SearchPath::match(const std::string& pattern, bool unique) const
{
    std::vector<std::string> matches;
    for (const std::string& folder : folders)
        match_below(folder, "", pattern, matches);
    // The same relative name can turn up in several folders; without `unique` it is listed once
    // for each.
    if (unique)
        remove_duplicates(matches);
    return matches;
}

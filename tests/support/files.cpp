/*
 * Keeps one scratch folder per process and resolves the paths that the helpers take. A relative
 * path goes through absolute_path(), which puts it below the home inside that folder, while an
 * absolute path stays as it is. The Scratch constructor sets the folder's name and the path
 * functions read it, so a Scratch has to exist before they are of use; its destructor deletes the
 * tree.
 */
#include "support/files.h"

#include "base/fd.h"
#include "base/text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

static std::string scratch_folder;

static void remove_tree(const fs::path& path)
{
    std::error_code ignored;
    // The status is that of the path itself, so a link to a folder is removed as a link and what
    // it points to is left alone.
    if (fs::is_directory(fs::symlink_status(path, ignored))) {
        // Tests leave folders behind that they have locked themselves out of.
        fs::permissions(path, fs::perms::owner_all, ignored);
        for (const auto& entry : fs::directory_iterator(path, ignored))
            remove_tree(entry);
    }
    fs::remove(path, ignored);
}

Scratch::Scratch()
{
    // Resolving links here keeps these paths equal to the ones that the kernel reports, such as
    // the current folder. The six X are replaced in place.
    scratch_folder = fs::canonical(fs::temp_directory_path()) / "bravolen-test-XXXXXX";
    if (!g_mkdtemp_full(scratch_folder.data(), 0755))
        throw std::system_error(errno, std::generic_category(), scratch_folder);
}

Scratch::~Scratch()
{
    remove_tree(scratch_folder);
}

std::string scratch_path(const std::string& name)
{
    return join_path(scratch_folder, name);
}

std::string home_path(const std::string& name)
{
    return join_path(scratch_path("home"), name);
}

std::string build_path(const std::string& name)
{
    // The executable lies two levels below the build tree: /b/tests/some_test gives /b.
    static const std::string build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    return join_path(build, name);
}

static std::string absolute_path(const std::string& path)
{
    // The operator replaces the left side when the right one is absolute: "a/b" lands below the
    // home, "/x/y" stays "/x/y".
    return fs::path(home_path()) / path;
}

static std::string with_parents(const std::string& path)
{
    make_folder(path_dirname(absolute_path(path)));
    return absolute_path(path);
}

std::string make_folder(const std::string& path)
{
    fs::create_directories(absolute_path(path));
    return absolute_path(path);
}

std::string write_file(const std::string& path, std::string_view content, mode_t mode)
{
    const std::string file = with_parents(path);
    Fd fd = Fd::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!fd || !write_all(fd.get(), content) || !fd.close())
        throw std::system_error(errno, std::generic_category(), file);
    // Set after writing, so a read-only mode such as 0444 does not hinder it, and the umask takes
    // nothing away.
    fs::permissions(file, fs::perms(mode));
    return file;
}

std::string write_script(const std::string& path, const std::string& shell_commands)
{
    return write_file(path, "#!/bin/sh\n" + shell_commands + "\n", 0755);
}

std::string make_link(const std::string& path, const std::string& target)
{
    fs::create_symlink(target, with_parents(path));
    return absolute_path(path);
}

std::string read_file(const std::string& path)
{
    return read_regular_file(absolute_path(path).c_str()).value_or("<unreadable>");
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(absolute_path(path), ignored));
}

mode_t permissions_of(const std::string& path)
{
    return static_cast<mode_t>(fs::status(absolute_path(path)).permissions());
}

std::vector<std::string> list_folder(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(absolute_path(path), ignored))
        names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
}

static std::string describe(const fs::directory_entry& entry)
{
    // Links come first, since the two checks below follow them and would report the target
    // instead.
    if (entry.is_symlink())
        return "-> " + fs::read_symlink(entry).string();
    if (entry.is_directory())
        return "<folder>";
    return entry.is_regular_file() ? read_file(entry.path()) : "<special>";
}

Tree read_tree(const std::string& folder)
{
    const fs::path root = absolute_path(folder);
    Tree tree;
    for (const auto& entry :
         fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied))
        tree[entry.path().lexically_relative(root)] = describe(entry);
    return tree;
}

std::string copy_installation(const std::string& prefix)
{
    const std::string root = make_folder(prefix);
    for (const char* folder : {"bin", "share"})
        fs::copy(build_path(folder), join_path(root, folder), fs::copy_options::recursive);
    return join_path(root, "bin/Bravolen");
}

// The throw-away folders that a test works in, and short ways to make and read files there.
// A relative path is below the test's home, which is its current folder.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// The folder that holds everything a test process writes, its home included. Made by main().
class Scratch {
public:
    Scratch();
    Scratch(const Scratch&) = delete;
    ~Scratch();
};

// Absolute paths below the scratch folder, the home ($HOME, with the default XDG folders) and the build tree.
std::string scratch_path(const std::string& name = "");
std::string home_path(const std::string& name = "");
std::string build_path(const std::string& name = "");

// These make missing parents, throw when they fail, and return the absolute path of what they made.
std::string make_folder(const std::string& path);
std::string write_file(const std::string& path, std::string_view content = "", mode_t mode = 0644);
std::string write_script(const std::string& path, const std::string& shell_commands);
std::string make_link(const std::string& path, const std::string& target);

// The content of a file, or "<unreadable>".
std::string read_file(const std::string& path);

// Whether there is anything of that name, be it a dangling link.
bool exists(const std::string& path);
mode_t permissions_of(const std::string& path);

// The sorted names in a folder.
std::vector<std::string> list_folder(const std::string& path);

// Everything below a folder by relative path: a file's content, "<folder>", "<special>" or "-> target".
using Tree = std::map<std::string, std::string>;
Tree read_tree(const std::string& folder);

// Copies the built program with its data to a new prefix, and returns the path of the executable there.
std::string copy_installation(const std::string& prefix);

// Commands of launchers and the names of the files they are given: any command expands without fault, and
// whatever a file is called, a field code that stands alone hands the program that name and nothing else.
//
// The input is a command, a zero byte, and the names of files, each ended by a zero byte.

#include "base/error.h"
#include "support.h"
#include "vfs/files/init.h"
#include "vfs/files/path.h"
#include "vfs/programs/exec.h"

#include <cstdlib>
#include <vector>

static std::string folder;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = fuzz_home() + "/files";
    korvel_vfs_init();
    std::atexit(korvel_vfs_shutdown);
    return 0;
}

// The names that a file can have: no "/" and not "." or "..".
static std::vector<std::string> names_of(std::string_view text)
{
    std::vector<std::string> names;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        std::string name(text.substr(start, end - start));
        if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos)
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = as_text(data, size);
    const size_t end = std::min(text.find('\0'), text.size());
    const std::string command(text.substr(0, end));
    const std::vector<std::string> names = names_of(text.substr(std::min(end + 1, text.size())));
    KorvelVfsPathList paths;
    std::vector<std::string> locals;
    for (const std::string& name : names) {
        locals.push_back(folder + "/" + name);
        if (Ref<KorvelVfsPath> path = korvel_vfs_path_new(locals.back().c_str(), nullptr))
            paths.push_back(std::move(path));
        else
            fail("a local file name is not a path");
    }

    for (const bool expand : {false, true}) {
        Error error;
        korvel_vfs_exec_parse(command.c_str(), expand, paths, "icon", "Name", "/x.desktop", false,
                              error.out());
    }

    // Each name reaches the program whole, however the field code is quoted.
    if (paths.empty())
        return 0;
    const auto argv =
        korvel_vfs_exec_parse("program %F", true, paths, nullptr, nullptr, nullptr, false, nullptr);
    if (!argv || argv->size() != locals.size() + 1 ||
        !std::equal(locals.begin(), locals.end(), argv->begin() + 1))
        fail("a list of names did not reach the program intact");
    for (const char* one : {"program %f", "program '%f'", "program \"%f\"", "program -- %f"}) {
        const auto argv = korvel_vfs_exec_parse(one, true, std::span(paths).first(1), nullptr, nullptr,
                                                nullptr, false, nullptr);
        if (!argv || argv->back() != locals.front() || (*argv)[0] != "program")
            fail("a name did not reach the program intact");
    }
    return 0;
}

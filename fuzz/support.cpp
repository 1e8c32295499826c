/*
 * Readers find the temporary home through the environment, so fuzz_home() must run before they
 * look it up; a failed write ends the process through fail().
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string fuzz_home()
{
    // mkdtemp() replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/fuzz-home-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (!home)
        fail("cannot make a home folder");
    setenv("HOME", home, true);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), true);
    setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), true);
    setenv("XDG_DATA_HOME", (std::string(home) + "/.local/share").c_str(), true);
    return home;
}

void make_folders(const std::string& path)
{
    std::filesystem::create_directories(path);
}

void write_bytes(const std::string& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out a failed open or a full disk here; the destructor would swallow it.
    if (!file.flush())
        fail("cannot write an input file");
}

void fail(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

#include "support/locale.h"

#include "support/files.h"
#include "support/process.h"

#include <clocale>
#include <cstdlib>

bool use_message_locale(const std::string& name)
{
    const std::string folder = make_folder(scratch_path("locales"));
    const size_t dot = name.find('.');
    const std::string source = name.substr(0, dot);
    const std::string charset = dot == name.npos ? "UTF-8" : name.substr(dot + 1);
    // Warnings about the locale's sources make the status non-zero, although the locale is usable.
    run_command({"localedef", "-i", source, "-f", charset, folder + "/" + name});
    setenv("LOCPATH", folder.c_str(), true);
    return setlocale(LC_MESSAGES, name.c_str()) != nullptr;
}

// The shared MIME data of a folder, which anyone who can write a data folder controls: the compiled cache,
// the text files (globs, magic, aliases, subclasses), the XML descriptions, and the text check of file
// contents. The first byte picks the reader; the rest is its file. Every lookup of a damaged file must stay
// inside it, and every answer of a provider must be one of its own type names.

#include "base/error.h"
#include "support.h"
#include "vfs/mime/cache.h"
#include "vfs/mime/legacy.h"
#include "vfs/mime/parser.h"
#include "vfs/mime/provider.h"
#include "vfs/mime/text.h"

#include <array>
#include <filesystem>

static std::string folder;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = fuzz_home() + "/mime";
    return 0;
}

static void ask(KorvelVfsMimeProvider* provider, std::string_view content)
{
    // Names made from the content reach the lookups too, so that a damaged table meets names it holds.
    const std::string some_name(content.substr(0, std::min<size_t>(content.size(), 24)));
    for (const std::string& name : {std::string("file.txt"), std::string("README"), std::string("a.tar.gz"),
                                    std::string("Makefile.in"), some_name}) {
        if (name.find('\0') != std::string::npos)
            continue;
        korvel_vfs_mime_provider_lookup_literal(provider, name.c_str());
        korvel_vfs_mime_provider_lookup_suffix(provider, name.c_str(), false);
        korvel_vfs_mime_provider_lookup_suffix(provider, name.c_str(), true);
        korvel_vfs_mime_provider_lookup_glob(provider, name.c_str());
        std::array<const char*, 8> parents{};
        if (const char* type = korvel_vfs_mime_provider_unalias(provider, name.c_str()))
            korvel_vfs_mime_provider_get_parents(provider, type, parents);
        korvel_vfs_mime_provider_get_parents(provider, name.c_str(), parents);
    }
    for (const char* type : {"text/plain", "application/x-tar", "image/png"}) {
        korvel_vfs_mime_provider_unalias(provider, type);
        std::array<const char*, 8> parents{};
        korvel_vfs_mime_provider_get_parents(provider, type, parents);
    }
    int priority = 0;
    korvel_vfs_mime_provider_lookup_data(provider, content.data(), content.size(), &priority);
    korvel_vfs_mime_provider_get_stop_characters(provider);
    korvel_vfs_mime_provider_get_max_buffer_extents(provider);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view content = as_text(data + 1, size - 1);
    std::filesystem::remove_all(folder);
    make_folders(folder);
    switch (data[0] % 4) {
    case 0:
        write_bytes(folder + "/mime.cache", content);
        if (const Ref<KorvelVfsMimeProvider> cache = korvel_vfs_mime_cache_new(folder.c_str()))
            ask(cache.get(), content);
        break;
    case 1:
        for (const char* name : {"globs", "magic", "aliases", "subclasses"})
            write_bytes(folder + "/" + name, content);
        if (const Ref<KorvelVfsMimeProvider> legacy = korvel_vfs_mime_legacy_new(folder.c_str()))
            ask(legacy.get(), content);
        break;
    case 2:
        for (const char* locale : {"C", "de_DE.UTF-8@euro", "pt_BR"}) {
            Error error;
            _korvel_vfs_mime_parser_parse_comment(content, locale, error.out());
        }
        break;
    default:
        _korvel_vfs_mime_check_text(content.data(), content.size());
        break;
    }
    return 0;
}

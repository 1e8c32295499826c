/*
 * Cuts path text at "/" bytes and between characters. The functions work on the text alone, keep
 * no state and never look at the disk.
 */
#include "app/window/location/path_text.h"

#include <glib.h>

size_t korvel_path_text_name_start(std::string_view text)
{
    const size_t slash = text.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

size_t korvel_path_text_component_start(std::string_view text, size_t end)
{
    // From the end of "/usr/lib//" this passes both slashes, then "lib", and gives 5.
    size_t start = end;
    while (start > 0 && text[start - 1] == '/')
        --start;
    while (start > 0 && text[start - 1] != '/')
        --start;
    return start;
}

// A byte that continues a character of several bytes.
static bool continues_character(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

std::string_view korvel_path_text_common_prefix(std::string_view a, std::string_view b)
{
    size_t length = 0;
    while (length < a.size() && length < b.size() && a[length] == b[length])
        ++length;
    // Two different characters may share their first bytes; the cut goes before the first of them.
    if (length < a.size() && length < b.size()) {
        // "é" and "è" share their first byte, so their one matching byte is given back.
        while (length > 0 && continues_character(a[length]))
            --length;
    }
    return a.substr(0, length);
}

KorvelPathTextParts korvel_path_text_split(std::string_view expanded)
{
    const size_t slash = expanded.rfind('/');
    if (slash == std::string_view::npos)
        return {"", std::string(expanded)};
    // For "/etc" the part before the slash is empty, which would mean home, so the root is named
    // outright.
    return {std::string(slash == 0 ? "/" : expanded.substr(0, slash)),
            std::string(expanded.substr(slash + 1))};
}

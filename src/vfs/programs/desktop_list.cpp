#include "vfs/programs/desktop_list.h"

#include "base/fd.h"
#include "base/text.h"

#include <algorithm>

// Bytes of UTF-8 beyond ASCII are visible too: a launcher may be named in any language.
static bool is_visible(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7f;
}

static std::optional<DesktopListEntry> parse_line(std::string_view line)
{
    const size_t start = line.find_first_not_of(" \t\n\v\f\r");
    if (start == line.npos || line[start] < 'a' || line[start] > 'z')
        return std::nullopt;
    line.remove_prefix(start);
    const size_t equals = line.find('=');
    if (equals == line.npos)
        return std::nullopt;
    std::string_view value = line.substr(equals + 1);
    value = value.substr(0, std::ranges::find_if_not(value, is_visible) - value.begin());

    DesktopListEntry entry{std::string(line.substr(0, equals)), {}};
    for (std::string& id : split(value, ";")) {
        if (!id.empty())
            entry.ids.push_back(std::move(id));
    }
    if (entry.ids.empty())
        return std::nullopt;
    return entry;
}

std::vector<DesktopListEntry> parse_desktop_list(std::string_view content, size_t max_line)
{
    std::vector<DesktopListEntry> entries;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == content.npos ? content.size() : end + 1);
        do {
            if (std::optional<DesktopListEntry> entry = parse_line(line.substr(0, max_line)))
                entries.push_back(std::move(*entry));
            line.remove_prefix(std::min(max_line, line.size()));
        } while (!line.empty());
    }
    return entries;
}

std::optional<std::vector<DesktopListEntry>> read_desktop_list(const std::string& path, size_t max_line)
{
    const std::optional<std::string> content = read_regular_file(path.c_str());
    if (!content)
        return std::nullopt;
    return parse_desktop_list(*content, max_line);
}

std::string format_defaults_list(const std::vector<DesktopListEntry>& entries)
{
    std::string text = "[Default Applications]\n";
    for (const DesktopListEntry& entry : entries) {
        if (!entry.ids.empty())
            text += entry.mime_type + "=" + join(entry.ids, ";") + "\n";
    }
    return text;
}

bool desktop_list_can_hold(std::string_view id)
{
    return !id.empty() && std::ranges::all_of(id, is_visible) && id.find(';') == id.npos;
}

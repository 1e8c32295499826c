// The text form of the desktop database files "defaults.list" and "mimeinfo.cache": lines of a type, "="
// and desktop ids separated by ";". Both the MIME database and the launcher cleaner read them this way.
// Plain functions over text; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DesktopListEntry {
    // As written: aliases are the reader's business.
    std::string mime_type;
    // In file order, without empty items.
    std::vector<std::string> ids;

    bool operator==(const DesktopListEntry&) const = default;
};

// The lines that name a type, in file order. A line is cut into pieces of at most `max_line` bytes, each
// read as a line of its own. Leading white space is skipped and only a line that starts with a lower-case
// letter counts, so group headers and comments do not; the ids start right after the "=" and end at the
// first blank or control character.
std::vector<DesktopListEntry> parse_desktop_list(std::string_view content, size_t max_line);

// The same for a file; none when it cannot be read.
std::optional<std::vector<DesktopListEntry>> read_desktop_list(const std::string& path, size_t max_line);

// "[Default Applications]", then one line for each entry that has ids.
std::string format_defaults_list(const std::vector<DesktopListEntry>& entries);

// Whether a desktop id reads back from a list as it was written.
bool desktop_list_can_hold(std::string_view id);

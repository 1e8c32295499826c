// Text and file names on their way between GLib and std::string.
#pragma once

#include <glib.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// These free what they are given. A null text or vector gives an empty one.
std::string take_string(gchar* text);
std::optional<std::string> take_optional_string(gchar* text);
std::vector<std::string> take_strv(gchar** texts);

// A null-terminated vector, such as an argv, that borrows from `texts`.
std::vector<gchar*> borrow_strv(std::span<const std::string> texts);

inline const char* c_str_or_null(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

inline std::optional<std::string> optional_string(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

std::string strprintf(const char* format, ...) G_GNUC_PRINTF(1, 2);

// The pieces between the delimiters, empty ones too. An empty text has no pieces.
std::vector<std::string> split(std::string_view text, std::string_view delimiter);
std::string join(std::span<const std::string> pieces, std::string_view delimiter);

// Of equal texts, these keep the first in its place.
void remove_duplicates(std::vector<std::string>& texts);
void append_unique(std::vector<std::string>& texts, std::span<const std::string> more);

// Without the ASCII white space at both ends.
std::string_view trim(std::string_view text);

// Joins with exactly one slash.
std::string join_path(const std::string& folder, const std::string& name);
std::string path_dirname(const std::string& path);
std::string path_basename(const std::string& path);

// As one word that the shell takes literally.
std::string shell_quote(const std::string& text);

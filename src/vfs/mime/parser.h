// Reads the description of a MIME type from its XML file, in the language that fits the user's best. Any
// thread.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

// The comment of the XML description `markup` that best fits `locale`, which may be null: a comment whose
// "xml:lang" fits better replaces one found earlier, and one without the attribute is taken while none
// fits. Empty when no comment qualifies; none, with the error set, when the markup does not parse.
std::optional<std::string> _korvel_vfs_mime_parser_parse_comment(std::string_view markup, const char* locale,
                                                                 GError** error);

// The same for the file at `path`, in the locale of the process's messages. None when it cannot be read.
std::optional<std::string> _korvel_vfs_mime_parser_load_comment(const char* path, GError** error);

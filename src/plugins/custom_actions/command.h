// Turning an action's command and the selected files into the line that the shell runs. Plain data, any
// thread.
#pragma once

#include <glib.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

// A selected file as the command sees it.
struct UcaTarget {
    std::string uri;
    // The last component of its name, in the file-name encoding.
    std::string name;
};

// Whether the shell reads the text as one word that means itself, without quotes.
bool uca_is_plain_word(std::string_view text);

// The command with its parameters replaced: %f, %d, %n and %u give the local path, the folder that holds
// it, the name and the URI of the first file; %F, %D, %N and %U those of every file; %% gives "%". Each
// value reads back, wherever the command puts it, as that value and nothing else: bare it is quoted; alone
// in quotes it is escaped for them; and inside a quoted word that another shell will read, such as the
// script of `sh -c "…"`, it is quoted for that shell too. None with the error set when a local path is
// asked of a file that has none.
std::optional<std::string> uca_expand_command(std::string_view command, std::span<const UcaTarget> targets,
                                              GError** error);

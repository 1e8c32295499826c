// The rules of the path entry over plain UTF-8 text: where a name ends, what a name completes to, and what
// the deletion keys remove. Offsets are in bytes. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the text after the last "/" begins: 0 when there is no "/".
size_t korvel_path_text_name_start(std::string_view text);

// Going back from `end`: over the "/" right before it, if any, and then over the name before those, to
// just after the "/" that precedes it (or to the start).
size_t korvel_path_text_component_start(std::string_view text, size_t end);

// The longest common start of both texts that ends between two characters.
std::string_view korvel_path_text_common_prefix(std::string_view a, std::string_view b);

// How the path entry's text splits into the folder that it names and the name in that folder. Without a
// "/" the folder is empty, which stands for the home folder; a "/" at the start is the root.
struct KorvelPathTextParts {
    std::string folder;
    std::string name;
};
KorvelPathTextParts korvel_path_text_split(std::string_view expanded);

#pragma once

#include <string_view>

// The bytes of a file of data/menus or data/images that is compiled into the program, such as
// "menus/window.xml". They are followed by a NUL and live for ever. An unknown name ends the program.
std::string_view embedded_file(const char* name);

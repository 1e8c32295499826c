// What start-up learns from the command line and hands on to the rest of the program. Main thread only.
#pragma once

#include <string>

// The name the program was started by, with which further instances of it are started.
inline std::string korvel_invocation_name;

// Asked for by the command line; the next window that is built takes and clears it, and covers the desktop.
inline bool korvel_desktop_mode_flag = false;

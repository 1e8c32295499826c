// The home folder, and making folders. Any thread.
#pragma once

#include <glib.h>

#include <sys/types.h>

// $HOME, else the user database's entry, as found on the first call. With neither, the program ends.
const char* yolm_get_homedir();

// Makes a folder with `mode`, and its missing parents such that their owner can always use them.
// A folder that exists is a success.
bool yolm_mkdirhier(const char* path, mode_t mode, GError** error);

// The internal command that tidies the launchers which the user made by typing commands: it merges
// launchers with the same command into one, deletes those whose program is gone, keeps the user's
// "defaults.list" naming only applications that exist, and refreshes the desktop database. It runs as a
// process of its own, without a display, and takes no arguments.
#pragma once

// The name under which the executable runs it.
inline constexpr const char* korvel_vfs_mime_cleaner_command = "bravolen-vfs-mime-cleaner-1";

int bravolen_vfs_mime_cleaner_1(int argc, char** argv);

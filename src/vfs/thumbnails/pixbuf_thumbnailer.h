// The image thumbnailer: an internal command that writes one thumbnail of an image file and exits. The
// thumbnail factory runs it in a process of its own at a lowered priority, so that a large or broken image
// can neither stall nor crash the file manager. It needs no display.
#pragma once

inline constexpr const char* korvel_vfs_pixbuf_thumbnailer_name = "bravolen-vfs-pixbuf-thumbnailer-1";

// Arguments: width, input file, output file and an optional height, which defaults to the width. The
// thumbnail fits into that box and is written as PNG, except that a JPEG photograph is turned upright and
// written in the format that the thumbnail cache gives its name, with the cache's keys, and is stored at
// further sizes in the user's cache too. The status is 0 on success, else 1.
int korvel_vfs_pixbuf_thumbnailer_main(int argc, char** argv);

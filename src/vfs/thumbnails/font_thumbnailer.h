// The font thumbnailer: an internal command that draws the letters "A" and "a" of a font file in black on
// white and writes them, cropped and shrunk to fit a square, as a PNG file. It needs no display.
#pragma once

inline constexpr const char* korvel_vfs_font_thumbnailer_name = "bravolen-vfs-font-thumbnailer-1";

// Options: --input FILE, --output FILE and --size N (64 unless given). The status is 0 on success, else 1.
int korvel_vfs_font_thumbnailer_main(int argc, char** argv);

// A small icon theme of plain squares, made in the test's home and made the screen's theme.
#pragma once

#include <gdk/gdk.h>

// Red at 16 pixels and blue at 32 only.
inline constexpr const char* two_sizes_icon = "test-two-sizes";
inline constexpr guint32 two_sizes_small_rgb = 0xff0000;
inline constexpr guint32 two_sizes_large_rgb = 0x0000ff;
// Green at 48 pixels.
inline constexpr const char* dialog_icon = "test-dialog";
inline constexpr guint32 dialog_icon_rgb = 0x00ff00;

// Needs the toolkit.
void use_test_icon_theme();

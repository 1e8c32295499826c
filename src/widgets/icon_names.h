// Icon themes have renamed most of the icons that the program asks for. Every lookup in a theme goes through
// here, and tries the traditional name first, then today's. Main thread only.
#pragma once

#include "base/ref.h"

#include <gtk/gtk.h>

#include <vector>

// `name` itself, and then what it is called today.
std::vector<const char*> vek_icon_name_candidates(const char* name);

// The first candidate that the theme has, or else `name`: for toolkit calls that take an icon's name.
// A null theme is the default one.
const char* vek_icon_theme_resolve(GtkIconTheme* theme, const char* name);

bool vek_icon_theme_has_icon(GtkIconTheme* theme, const char* name);
Ref<GdkPixbuf> vek_icon_theme_load_icon(GtkIconTheme* theme, const char* name, int size, int flags = 0);

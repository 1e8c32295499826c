// Turns icon names and files into images for one icon theme. Loaded images are cached by name and size;
// the 32 most recently used stay alive across the sweeps that drop the rest. With "show-thumbnails" on, a
// regular file is shown by its thumbnail from the user's thumbnail cache, or, while a thumbnail generator
// makes one in the background, by a "loading" icon. Any change of an icon theme empties the cache.
//
// One factory exists per icon theme, attached to it; the factory holds the theme, the theme does not hold
// the factory. Main thread only.
//
// Properties: "icon-theme" (GtkIconTheme, read-only) and "show-thumbnails" (boolean, default false).
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_ICON_FACTORY (korvel_icon_factory_get_type())
DECLARE_TYPE(KorvelIconFactory, korvel_icon_factory, KORVEL, ICON_FACTORY)

// The thumbnail sizes, each a box in which thumbnails are made.
inline constexpr int KORVEL_ICON_FACTORY_N_THUMB_CLASSES = 3;

// The first class whose box holds width by height, else the largest.
int korvel_icon_factory_thumb_class(int width, int height);

Ref<KorvelIconFactory> korvel_icon_factory_get_for_icon_theme(GtkIconTheme* icon_theme);
// The factory of the default icon theme.
Ref<KorvelIconFactory> korvel_icon_factory_get_default();
// Borrowed.
GtkIconTheme* korvel_icon_factory_get_icon_theme(KorvelIconFactory* factory);
bool korvel_icon_factory_get_show_thumbnails(KorvelIconFactory* factory);
void korvel_icon_factory_set_show_thumbnails(KorvelIconFactory* factory, bool show_thumbnails);

// A themed icon, or the image file of an absolute path, fitted into width by height. A name that gives
// nothing gives the fallback image when `fallback` is true, else none. The icon state is not used.
Ref<GdkPixbuf> korvel_icon_factory_load_icon_at_size(KorvelIconFactory* factory, const char* name, int width,
                                                     int height, KorvelFileIconState icon_state,
                                                     bool fallback);
Ref<GdkPixbuf> korvel_icon_factory_load_icon(KorvelIconFactory* factory, const char* name, int size,
                                             KorvelFileIconState icon_state, bool fallback);

// The file's custom icon, thumbnail or icon for its type, for a box of width by height. A thumbnail that
// has to be made is queued with `queue_limit` (0 or less for none): about as many as can be seen at once.
Ref<GdkPixbuf> korvel_icon_factory_load_file_icon_at_size(KorvelIconFactory* factory, KorvelFile* file,
                                                          KorvelFileIconState icon_state, int width,
                                                          int height, int queue_limit);
Ref<GdkPixbuf> korvel_icon_factory_load_file_icon(KorvelIconFactory* factory, KorvelFile* file,
                                                  KorvelFileIconState icon_state, int size);

// The band at the top of a dialog: an icon, a title in large bold text and an optional subtitle on the
// style's base colour. Its accessible role is that of a header. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define YOLM_TYPE_HEADING (yolm_heading_get_type())
DECLARE_TYPE(YolmHeading, yolm_heading, YOLM, HEADING)

GtkWidget* yolm_heading_new();

// The icon, when one is set, wins over the icon name. Both are borrowed from the heading.
GdkPixbuf* yolm_heading_get_icon(YolmHeading* heading);
void yolm_heading_set_icon(YolmHeading* heading, GdkPixbuf* icon);
const char* yolm_heading_get_icon_name(YolmHeading* heading);
void yolm_heading_set_icon_name(YolmHeading* heading, const char* icon_name);

// Texts are UTF-8, or null for none.
const char* yolm_heading_get_subtitle(YolmHeading* heading);
void yolm_heading_set_subtitle(YolmHeading* heading, const char* subtitle);
const char* yolm_heading_get_title(YolmHeading* heading);
void yolm_heading_set_title(YolmHeading* heading, const char* title);

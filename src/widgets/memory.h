// Arrays for C interfaces that take GLib's memory. A size that overflows ends the program.
#pragma once

#include <glib.h>

gpointer vek_malloc_n(gsize size, gsize n);
gpointer vek_malloc0_n(gsize size, gsize n);
gpointer vek_realloc_n(gpointer block, gsize size, gsize n);

void vek_slist_free_full(GSList* list, GDestroyNotify free_element);

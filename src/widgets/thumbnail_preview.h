// A file chooser's preview pane: the thumbnail, name and size of one file.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#define VEK_TYPE_THUMBNAIL_PREVIEW (vek_thumbnail_preview_get_type())
DECLARE_TYPE(VekThumbnailPreview, vek_thumbnail_preview, VEK, THUMBNAIL_PREVIEW)

GtkWidget* vek_thumbnail_preview_new();
// A null URI shows that no file is selected.
void vek_thumbnail_preview_set_uri(VekThumbnailPreview* preview, const char* uri);

// Gives a chooser a preview that follows its cursor.
void vek_gtk_file_chooser_add_thumbnail_preview(GtkFileChooser* chooser);

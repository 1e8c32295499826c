// The text renderer of a file: either its display name, as every folder view shows it, or its metadata line
// of image size and file size. Main thread only.
//
// Property "file" (KorvelFile): the file shown, held by the renderer.
#pragma once

#include "app/core/model/file.h"
#include "app/views/text_renderer.h"

#define KORVEL_TYPE_META_RENDERER (korvel_meta_renderer_get_type())
DECLARE_TYPE(KorvelMetaRenderer, korvel_meta_renderer, KORVEL, META_RENDERER)

// Shows the metadata line when `show_metadata`, else the name; fixed for the renderer's life.
GtkCellRenderer* korvel_meta_renderer_new(bool show_metadata);

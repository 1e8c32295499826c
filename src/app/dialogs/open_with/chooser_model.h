// The applications that may open one MIME type, as a tree: a group of recommended applications (those
// that the MIME database knows for the type) and a group of all other installed applications that claim
// any type. The installed applications are found by a worker thread that the model starts when it is
// made; the main thread looks every 200 ms whether it has finished, and then fills both groups at once.
// The model loads exactly once. Main thread only, but for the worker, which touches nothing of it.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "vfs/mime/info.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_CHOOSER_MODEL (korvel_chooser_model_get_type())
DECLARE_TYPE(KorvelChooserModel, korvel_chooser_model, KORVEL, CHOOSER_MODEL)

enum KorvelChooserModelColumn {
    KORVEL_CHOOSER_MODEL_COLUMN_NAME,        // string, the text shown
    KORVEL_CHOOSER_MODEL_COLUMN_ICON,        // string, an icon name
    KORVEL_CHOOSER_MODEL_COLUMN_APPLICATION, // KorvelVfsMimeApplication; none for group and placeholder rows
    KORVEL_CHOOSER_MODEL_COLUMN_STYLE,       // PangoStyle
    KORVEL_CHOOSER_MODEL_COLUMN_STYLE_SET,   // boolean
    KORVEL_CHOOSER_MODEL_COLUMN_WEIGHT,      // PangoWeight
    KORVEL_CHOOSER_MODEL_COLUMN_WEIGHT_SET,  // boolean
    KORVEL_CHOOSER_MODEL_N_COLUMNS,
};

// Properties: "loading" (boolean, read-only: true until the worker has been joined and the rows are in)
// and "mime-info" (KorvelVfsMimeInfo, construct-only).
Ref<KorvelChooserModel> korvel_chooser_model_new(KorvelVfsMimeInfo* mime_info);
bool korvel_chooser_model_get_loading(KorvelChooserModel* model);
KorvelVfsMimeInfo* korvel_chooser_model_get_mime_info(KorvelChooserModel* model);

// Deletes the launcher that the user made for the row's application, and then the row. A row without an
// application is left alone and counts as done.
bool korvel_chooser_model_remove(KorvelChooserModel* model, GtkTreeIter* iter, GError** error);

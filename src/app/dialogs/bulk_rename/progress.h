// The bar that the bulk renamer shows while it renames a list of files, one file per idle call of a main
// loop of its own, so that the window keeps answering. When a rename fails it asks whether to skip the
// file, to give the files renamed so far their old names back, or to stop. A run never overwrites a file:
// a name that is taken fails like any other.
//
// Main thread only.
#pragma once

#include "app/dialogs/bulk_rename/pair.h"
#include "base/object.h"

#include <gtk/gtk.h>

#include <span>

#define KORVEL_TYPE_RENAMER_PROGRESS (korvel_renamer_progress_get_type())
DECLARE_TYPE(KorvelRenamerProgress, korvel_renamer_progress, KORVEL, RENAMER_PROGRESS)

GtkWidget* korvel_renamer_progress_new();

// Renames the files in order and returns when all are handled or the run is cancelled; at once while a run
// is under way. The widget may be destroyed meanwhile, which cancels: hold a reference.
void korvel_renamer_progress_run(KorvelRenamerProgress* progress, std::span<const KorvelRenamerPair> pairs);
// Ends the run after the file at hand.
void korvel_renamer_progress_cancel(KorvelRenamerProgress* progress);
bool korvel_renamer_progress_is_renaming(KorvelRenamerProgress* progress);

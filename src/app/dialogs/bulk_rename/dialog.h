// The window of the bulk renamer: the list of files with their new names, a choice of renamer and of the
// part of the names to change, the renamer's own settings, and the button that renames. Opened from a
// folder view on the selected files, or as a program of its own ("standalone"), which adds a toolbar to
// add and remove files and stays open after renaming. The chosen renamer, mode and every renamer's settings
// are kept in "Korvel/renamerrc" when the user renames.
//
// Properties: "current-directory" (KorvelFile: where "Add Files" starts), "selected-files"
// (KorvelxFileInfoList, read-only: the files of the selected rows in list order) and "standalone".
// Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#include <span>

#define KORVEL_TYPE_RENAMER_DIALOG (korvel_renamer_dialog_get_type())
DECLARE_TYPE(KorvelRenamerDialog, korvel_renamer_dialog, KORVEL, RENAMER_DIALOG)

GtkWidget* korvel_renamer_dialog_new();

KorvelFile* korvel_renamer_dialog_get_current_directory(KorvelRenamerDialog* dialog);
void korvel_renamer_dialog_set_current_directory(KorvelRenamerDialog* dialog, KorvelFile* directory);
// Borrowed files, in list order.
std::span<KorvelFile* const> korvel_renamer_dialog_get_selected_files(KorvelRenamerDialog* dialog);
bool korvel_renamer_dialog_get_standalone(KorvelRenamerDialog* dialog);
void korvel_renamer_dialog_set_standalone(KorvelRenamerDialog* dialog, bool standalone);

// A new dialog on the files, not shown yet.
GtkWidget* korvel_renamer_dialog_new_for_files(GdkScreen* screen, KorvelFile* current_directory,
                                               std::span<KorvelFile* const> files, bool standalone);

// Shows the dialog on the files, which the application keeps among its windows. `parent` is a widget (whose
// toplevel window it stays above), a screen or null. With `allow_new_process` and the preference
// "in-new-process", another instance of the program opens it instead, unless that cannot be started. Returns
// the dialog, or null when another process took the files.
GtkWidget* korvel_show_renamer_dialog(gpointer parent, KorvelFile* current_directory,
                                      std::span<KorvelFile* const> files, bool standalone,
                                      bool allow_new_process);

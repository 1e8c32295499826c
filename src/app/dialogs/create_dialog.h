// The small modal dialog in which new files and folders are named. It shows the icon of the kind of file
// being made and accepts only a usable name: not empty, and without a "/".
//
// Properties: "filename" (string: the entry's text) and "mime-info" (KorvelVfsMimeInfo, or none, whose icon
// the dialog shows). Main thread only.
#pragma once

#include "app/core/prompts/abstract_dialog.h"
#include "vfs/mime/info.h"

#include <optional>
#include <string>

#define KORVEL_TYPE_CREATE_DIALOG (korvel_create_dialog_get_type())
DECLARE_TYPE(KorvelCreateDialog, korvel_create_dialog, KORVEL, CREATE_DIALOG)

GtkWidget* korvel_create_dialog_new();

// Borrowed from the entry.
const char* korvel_create_dialog_get_filename(KorvelCreateDialog* dialog);
// Proposes the name. A name with an extension is selected up to its last ".", any other name whole.
void korvel_create_dialog_set_filename(KorvelCreateDialog* dialog, const char* filename);

// Borrowed; may be null.
KorvelVfsMimeInfo* korvel_create_dialog_get_mime_info(KorvelCreateDialog* dialog);
void korvel_create_dialog_set_mime_info(KorvelCreateDialog* dialog, KorvelVfsMimeInfo* mime_info);

// Asks for a name, proposing `filename`, above the toplevel of `parent` (a widget or null). The name in the
// file-name encoding, or none when the user cancels or the name cannot be converted, which is shown to the
// user. Runs a nested main loop, in which the parent may be destroyed.
std::optional<std::string> korvel_show_create_dialog(GtkWidget* parent, KorvelVfsMimeInfo* mime_info,
                                                     const char* filename, const char* title);

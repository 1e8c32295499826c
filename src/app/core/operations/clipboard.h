// Files on the desktop clipboard, one manager per display's CLIPBOARD selection. It offers files for
// copying or moving, says whether files can be pasted, remembers which files this process cut (the views
// draw them dimmed), and pastes into a folder through the application's file operations.
//
// Signal "changed" (run first): after every check of what the clipboard offers. Property "can-paste"
// (boolean, read-only). Main thread only; the clipboard's answers arrive from the main loop.
#pragma once

#include "app/core/model/file.h"
#include "app/core/operations/application.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#include <span>

#define KORVEL_TYPE_CLIPBOARD_MANAGER (korvel_clipboard_manager_get_type())
DECLARE_TYPE(KorvelClipboardManager, korvel_clipboard_manager, KORVEL, CLIPBOARD_MANAGER)

// The display's manager, shared while someone holds it.
Ref<KorvelClipboardManager> korvel_clipboard_manager_get_for_display(GdkDisplay* display);

bool korvel_clipboard_manager_get_can_paste(KorvelClipboardManager* manager);
// Whether this process cut the file and it is still on the clipboard.
bool korvel_clipboard_manager_has_cutted_file(KorvelClipboardManager* manager, KorvelFile* file);

void korvel_clipboard_manager_copy_files(KorvelClipboardManager* manager, std::span<KorvelFile* const> files);
void korvel_clipboard_manager_cut_files(KorvelClipboardManager* manager, std::span<KorvelFile* const> files);
// Copies, moves or (with `link`) links what the clipboard offers into the folder, once it arrives. The
// parent widget (may be null) is watched, not held.
void korvel_clipboard_manager_paste_files(KorvelClipboardManager* manager, KorvelVfsPath* target_path,
                                          GtkWidget* parent, KorvelNewFilesClosure new_files, bool link);

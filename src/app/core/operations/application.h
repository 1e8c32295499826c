// The owner of the program's top-level windows and the one entry for file operations. It ends the main
// loop when its last window goes, opens browser windows, turns the command line's names into opened files,
// and starts every copy, move, link, trash, delete, create, empty-trash and restore as a job with a progress
// dialog that shows only when the job runs for a while. It also keeps the keyboard accelerators file.
//
// The browser window, the Open With dialog and the bulk renamer live on higher floors; start-up hands the
// application the functions that open them. Property "daemon" (boolean). Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"
#include "base/ref.h"
#include "vfs/files/path_list.h"

#include <gtk/gtk.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#define KORVEL_TYPE_APPLICATION (korvel_application_get_type())
DECLARE_TYPE(KorvelApplication, korvel_application, KORVEL, APPLICATION)

// Called with the paths that a job made, once the folders hold them, so that the caller can select them.
using KorvelNewFilesClosure = std::function<void(const KorvelVfsPathList& paths)>;

// What the application opens but cannot build itself. Each is set once at start-up.
struct KorvelApplicationOpeners {
    // A new, unshown browser window on the screen with the window role.
    GtkWidget* (*browser_window)(GdkScreen* screen, const char* role);
    // Shows the browser window's folder.
    void (*show_folder)(GtkWidget* window, KorvelFile* directory);
    // The Open With dialog for the file on the parent (a widget, a screen or null); with `open` it opens the
    // file with the chosen application.
    void (*open_with)(gpointer parent, KorvelFile* file, bool open);
    // The bulk renamer on the files; returns the dialog, unshown.
    GtkWidget* (*bulk_rename)(GdkScreen* screen, KorvelFile* working_directory,
                              std::span<KorvelFile* const> files, bool standalone, const char* startup_id);
};
void korvel_application_set_openers(const KorvelApplicationOpeners& openers);
const KorvelApplicationOpeners& korvel_application_get_openers();

// The one application, made on first use and destroyed with the last reference.
Ref<KorvelApplication> korvel_application_get();

bool korvel_application_get_daemon(KorvelApplication* application);
void korvel_application_set_daemon(KorvelApplication* application, bool daemon);
bool korvel_application_has_windows(KorvelApplication* application);
// The browser windows among the managed windows, oldest first; borrowed.
std::vector<GtkWindow*> korvel_application_get_windows(KorvelApplication* application);

// The application manages the window from now on: the last managed window to go ends the main loop.
void korvel_application_take_window(KorvelApplication* application, GtkWindow* window);

// A new browser window on the screen (the default one when null), showing the folder; borrowed.
GtkWidget* korvel_application_open_window(KorvelApplication* application, KorvelFile* directory,
                                          GdkScreen* screen);
// As above, or, when the preference "in-new-process" is set and a window exists already, another instance
// of the program opens the folder, and null is returned.
GtkWidget* korvel_application_open_window_or_process(KorvelApplication* application, KorvelFile* directory,
                                                     GdkScreen* screen);

// The command line's operations: each name is an absolute path, a URI, or relative to the working folder.
bool korvel_application_bulk_rename(KorvelApplication* application, const char* working_directory,
                                    std::span<const std::string> names, bool standalone, GdkScreen* screen,
                                    const char* startup_id, GError** error);
bool korvel_application_process_filenames(KorvelApplication* application, const char* working_directory,
                                          std::span<const std::string> names, GdkScreen* screen,
                                          GError** error);

// File operations. `parent` is a widget, a screen or null; dialogs go on its screen and above its toplevel.
// A closure, where taken, may be empty.
void korvel_application_copy_to(KorvelApplication* application, gpointer parent,
                                const KorvelVfsPathList& source_path_list,
                                const KorvelVfsPathList& target_path_list, KorvelNewFilesClosure new_files);
void korvel_application_copy_into(KorvelApplication* application, gpointer parent,
                                  const KorvelVfsPathList& source_path_list, KorvelVfsPath* target_path,
                                  KorvelNewFilesClosure new_files);
void korvel_application_link_into(KorvelApplication* application, gpointer parent,
                                  const KorvelVfsPathList& source_path_list, KorvelVfsPath* target_path,
                                  KorvelNewFilesClosure new_files);
void korvel_application_move_into(KorvelApplication* application, gpointer parent,
                                  const KorvelVfsPathList& source_path_list, KorvelVfsPath* target_path,
                                  KorvelNewFilesClosure new_files);
// Into the trash, or permanently after a question when Shift is held or a file is in the trash already.
void korvel_application_unlink_files(KorvelApplication* application, gpointer parent,
                                     std::span<KorvelFile* const> files);
void korvel_application_creat(KorvelApplication* application, gpointer parent,
                              const KorvelVfsPathList& path_list, KorvelNewFilesClosure new_files);
void korvel_application_mkdir(KorvelApplication* application, gpointer parent,
                              const KorvelVfsPathList& path_list, KorvelNewFilesClosure new_files);
// After a question.
void korvel_application_empty_trash(KorvelApplication* application, gpointer parent);
// Back to where each trashed file came from, offering to make a folder that has gone.
void korvel_application_restore_files(KorvelApplication* application, gpointer parent,
                                      std::span<KorvelFile* const> trash_files,
                                      KorvelNewFilesClosure new_files);

/*
 * Folders are passed straight to the application object, which counts as success. Another file is
 * refreshed and offered to the default program of its type, and the numeric result then selects
 * failure, the dialog or success.
 */
#include "app/core/operations/file_launch.h"

#include "app/core/operations/application.h"
#include "app/core/toolkit.h"
#include "vfs/programs/protocol.h"

bool korvel_file_launch(KorvelFile* file, gpointer parent, GError** error)
{
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    g_return_val_if_fail(parent == nullptr || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent), false);

    GdkScreen* screen = korvel_util_parse_parent(parent, nullptr);
    if (korvel_file_is_directory(file)) {
        korvel_application_open_window_or_process(korvel_application_get().get(), file, screen);
        return true;
    }
    // The refresh comes first because the file's info is read just below, to find the default
    // application.
    korvel_file_refresh(file);
    const std::string uri = korvel_file_dup_uri(file);
    switch (korvel_vfs_mime_handler_default_exec(uri.c_str(), korvel_file_get_info(file), screen, error)) {
    case 0:
        return false;
    case 2:
        if (const auto& openers = korvel_application_get_openers(); openers.open_with)
            openers.open_with(parent, file, true);
        else
            g_critical("%s: no Open With dialog to open \"%s\" with", G_STRFUNC, uri.c_str());
        return true;
    default:
        return true;
    }
}

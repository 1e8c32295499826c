// A dialog with a heading band that shows the window's icon and title and a subtitle of its own, above the
// dialog's content. Control+W closes it as the window manager would. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#define YOLM_TYPE_TITLED_DIALOG (yolm_titled_dialog_get_type())
DECLARE_TYPE(YolmTitledDialog, yolm_titled_dialog, YOLM, TITLED_DIALOG)

struct YolmHeading;

// Defined here so that other dialogs can derive from it.
struct YolmTitledDialog {
    GtkDialog parent;

    struct State {
        YolmHeading* heading = nullptr;
        std::optional<std::string> subtitle;
    } state;
};

struct YolmTitledDialogClass {
    GtkDialogClass parent;
};

GtkWidget* yolm_titled_dialog_new();
// As gtk_dialog_new_with_buttons(): button texts and response ids in pairs, ended by a null text.
GtkWidget* yolm_titled_dialog_new_with_buttons(const char* title, GtkWindow* parent, GtkDialogFlags flags,
                                               const char* first_button_text, ...);

// UTF-8, or null for none. Borrowed from the dialog.
const char* yolm_titled_dialog_get_subtitle(YolmTitledDialog* titled_dialog);
void yolm_titled_dialog_set_subtitle(YolmTitledDialog* titled_dialog, const char* subtitle);

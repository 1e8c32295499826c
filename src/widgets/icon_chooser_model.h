// Every icon name of one icon theme, sorted without regard to case, with the naming context it belongs to:
// a flat tree model shared by all icon choosers on that theme, and loaded anew when the theme changes.
// Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#define VEK_TYPE_ICON_CHOOSER_MODEL (vek_icon_chooser_model_get_type())
DECLARE_TYPE(VekIconChooserModel, vek_icon_chooser_model, VEK, ICON_CHOOSER_MODEL)

// The model's columns.
enum {
    VEK_ICON_CHOOSER_MODEL_COLUMN_CONTEXT,      // guint, one of the contexts below
    VEK_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME,    // string
    VEK_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME, // string: the theme's name for the icon, else the icon name
    VEK_ICON_CHOOSER_MODEL_N_COLUMNS,
};

// The naming contexts of icon themes, in the order of the chooser's list; the last one is for the rest.
enum VekIconChooserContext {
    VEK_ICON_CHOOSER_CONTEXT_ACTIONS,
    VEK_ICON_CHOOSER_CONTEXT_ANIMATIONS,
    VEK_ICON_CHOOSER_CONTEXT_APPLICATIONS,
    VEK_ICON_CHOOSER_CONTEXT_CATEGORIES,
    VEK_ICON_CHOOSER_CONTEXT_DEVICES,
    VEK_ICON_CHOOSER_CONTEXT_EMBLEMS,
    VEK_ICON_CHOOSER_CONTEXT_EMOTES,
    VEK_ICON_CHOOSER_CONTEXT_INTERNATIONAL,
    VEK_ICON_CHOOSER_CONTEXT_MIME_TYPES,
    VEK_ICON_CHOOSER_CONTEXT_PLACES,
    VEK_ICON_CHOOSER_CONTEXT_STATUS,
    VEK_ICON_CHOOSER_CONTEXT_OTHER,
};

// The theme's shared model, a new reference.
Ref<VekIconChooserModel> vek_icon_chooser_model_get_for_icon_theme(GtkIconTheme* icon_theme);
// The model of the theme of the widget's screen.
Ref<VekIconChooserModel> vek_icon_chooser_model_get_for_widget(GtkWidget* widget);

// The row of the first icon of exactly this name.
bool vek_icon_chooser_model_get_iter_for_icon_name(VekIconChooserModel* model, GtkTreeIter* iter,
                                                   const char* icon_name);

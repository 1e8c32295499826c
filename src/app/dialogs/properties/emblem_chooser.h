// The "Emblems" page of the properties dialog: a check button for each emblem of the icon theme, which the
// user ticks to mark the file. The ticked emblems are the file's own, kept in the metadata store.
// Property "file" (KorvelFile, read-write). Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#define KORVEL_TYPE_EMBLEM_CHOOSER (korvel_emblem_chooser_get_type())
DECLARE_TYPE(KorvelEmblemChooser, korvel_emblem_chooser, KORVEL, EMBLEM_CHOOSER)

GtkWidget* korvel_emblem_chooser_new();
// Borrowed; null when none is shown.
KorvelFile* korvel_emblem_chooser_get_file(KorvelEmblemChooser* chooser);
void korvel_emblem_chooser_set_file(KorvelEmblemChooser* chooser, KorvelFile* file);

// The emblems that the user may choose among the theme's, in the page's order: by name regardless of ASCII
// case, without those that the program sets by itself and without the themes' symbolic twins.
std::vector<std::string> korvel_emblem_chooser_choosable(std::vector<std::string> names);

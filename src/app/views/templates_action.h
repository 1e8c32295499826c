// The "Create Document" menu: an action whose menu item carries a submenu of the user's templates, rebuilt
// from the templates folder each time it opens, folders as submenus, and an entry for an empty file. It is
// shown even when the folder holds nothing.
//
// Signals:
//     "create-empty-file"  ()                      the user chose the empty file
//     "create-template"    (KorvelVfsInfo* info)   the user chose that template
//
// Each template's menu item holds a reference to its record as the object data "korvel-vfs-info", until
// the submenu is shown the next time. Main thread only.
#pragma once

#include "base/object.h"
#include "vfs/files/info.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#define KORVEL_TYPE_TEMPLATES_ACTION (korvel_templates_action_get_type())
DECLARE_TYPE(KorvelTemplatesAction, korvel_templates_action, KORVEL, TEMPLATES_ACTION)

struct KorvelTemplatesActionClass {
    GtkActionClass parent;

    void (*create_empty_file)(KorvelTemplatesAction* action);
    void (*create_template)(KorvelTemplatesAction* action, const KorvelVfsInfo* info);
};

GtkAction* korvel_templates_action_new(const char* name, const char* label);

// The folder whose files are offered: the user's templates folder, else "Templates" in the home folder.
// None when the templates folder is the home folder itself, which is never listed.
std::optional<std::string> korvel_templates_action_folder();

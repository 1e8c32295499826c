// One renaming method of the bulk renamer: a box of its own controls that, given one part of a file's name
// and the file's place in the list, computes the new text of that part. Main thread only.
//
// A concrete renamer declares its settings as properties, which the base class stores and restores, and
// emits "changed" whenever a setting changes what process() gives.
#pragma once

#include "extensions/file_info.h"
#include "extensions/menu_provider.h"

#include <gtk/gtk.h>

#include <map>
#include <string>

#define KORVELX_TYPE_RENAMER (korvelx_renamer_get_type())
DECLARE_TYPE(KorvelxRenamer, korvelx_renamer, KORVELX, RENAMER)

// A renamer's settings by key, as the settings file keeps them.
using RenamerSettings = std::map<std::string, std::string>;

struct KorvelxRenamer {
    GtkVBox parent;

    struct State {
        std::optional<std::string> help_url;
        std::optional<std::string> name;
    } state;
};

struct KorvelxRenamerClass {
    GtkVBoxClass parent;

    // `text` is valid UTF-8; `index` counts from 0.
    std::string (*process)(KorvelxRenamer* renamer, KorvelxFileInfo* file, const char* text, guint index);
    void (*load)(KorvelxRenamer* renamer, const RenamerSettings& settings);
    void (*save)(KorvelxRenamer* renamer, RenamerSettings& settings);
    ActionList (*get_actions)(KorvelxRenamer* renamer, GtkWindow* window, FileInfoSpan files);

    void (*changed)(KorvelxRenamer* renamer);
};

const char* korvelx_renamer_get_help_url(KorvelxRenamer* renamer);
void korvelx_renamer_set_help_url(KorvelxRenamer* renamer, const char* help_url);
const char* korvelx_renamer_get_name(KorvelxRenamer* renamer);
void korvelx_renamer_set_name(KorvelxRenamer* renamer, const char* name);

// None when the text is not valid UTF-8.
std::optional<std::string> korvelx_renamer_process(KorvelxRenamer* renamer, KorvelxFileInfo* file,
                                                   const char* text, guint index);
void korvelx_renamer_load(KorvelxRenamer* renamer, const RenamerSettings& settings);
void korvelx_renamer_save(KorvelxRenamer* renamer, RenamerSettings& settings);
// Each action holds a reference to the renamer for as long as it lives. `window` may be null.
ActionList korvelx_renamer_get_actions(KorvelxRenamer* renamer, GtkWindow* window, FileInfoSpan files);
void korvelx_renamer_changed(KorvelxRenamer* renamer);

// The key under which a property is stored: "end-offset-mode" gives "EndOffsetMode".
std::string korvelx_param_spec_get_option_name(const GParamSpec* pspec);

#define KORVELX_TYPE_RENAMER_PROVIDER (korvelx_renamer_provider_get_type())
DECLARE_TYPE(KorvelxRenamerProvider, korvelx_renamer_provider, KORVELX, RENAMER_PROVIDER)

using RenamerList = std::vector<Ref<KorvelxRenamer>>;

struct KorvelxRenamerProviderInterface {
    GTypeInterface parent;

    // Newly made renamers, which may be floating.
    std::vector<KorvelxRenamer*> (*get_renamers)(KorvelxRenamerProvider* provider);
};

// Each renamer holds a reference to its provider for as long as it lives.
RenamerList korvelx_renamer_provider_get_renamers(KorvelxRenamerProvider* provider);

// "Search & Replace": replaces a text, or the first match of a POSIX extended regular expression, in a name
// part. An expression that does not compile is shown on the pattern's entry and leaves names unchanged.
// Main thread only.
#pragma once

#include "extensions/provider_plugin.h"
#include "extensions/renamer.h"

#define KORVEL_SBR_TYPE_REPLACE_RENAMER (korvel_sbr_replace_renamer_get_type())
DECLARE_TYPE(KorvelSbrReplaceRenamer, korvel_sbr_replace_renamer, KORVEL_SBR, REPLACE_RENAMER)

GType korvel_sbr_replace_renamer_register_type(KorvelxProviderPlugin* plugin);

// The texts are owned by the renamer. Text that is not valid UTF-8 is refused.
bool korvel_sbr_replace_renamer_get_case_sensitive(KorvelSbrReplaceRenamer* renamer);
void korvel_sbr_replace_renamer_set_case_sensitive(KorvelSbrReplaceRenamer* renamer, bool case_sensitive);
const char* korvel_sbr_replace_renamer_get_pattern(KorvelSbrReplaceRenamer* renamer);
void korvel_sbr_replace_renamer_set_pattern(KorvelSbrReplaceRenamer* renamer, const char* pattern);
bool korvel_sbr_replace_renamer_get_regexp(KorvelSbrReplaceRenamer* renamer);
void korvel_sbr_replace_renamer_set_regexp(KorvelSbrReplaceRenamer* renamer, bool regexp);
const char* korvel_sbr_replace_renamer_get_replacement(KorvelSbrReplaceRenamer* renamer);
void korvel_sbr_replace_renamer_set_replacement(KorvelSbrReplaceRenamer* renamer, const char* replacement);

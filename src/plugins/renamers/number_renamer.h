// "Numbering": names each file after a running number or letter that grows with the file's place in the
// list, with a fixed text and, if the user wants, the old name. Main thread only.
#pragma once

#include "extensions/renamer.h"
#include "plugins/renamers/enums.h"

#define KORVEL_SBR_TYPE_NUMBER_RENAMER (korvel_sbr_number_renamer_get_type())
DECLARE_TYPE(KorvelSbrNumberRenamer, korvel_sbr_number_renamer, KORVEL_SBR, NUMBER_RENAMER)

GType korvel_sbr_number_renamer_register_type(KorvelxProviderPlugin* plugin);

// The texts are owned by the renamer. Text that is not valid UTF-8 is refused.
KorvelSbrNumberMode korvel_sbr_number_renamer_get_mode(KorvelSbrNumberRenamer* renamer);
void korvel_sbr_number_renamer_set_mode(KorvelSbrNumberRenamer* renamer, KorvelSbrNumberMode mode);
const char* korvel_sbr_number_renamer_get_start(KorvelSbrNumberRenamer* renamer);
void korvel_sbr_number_renamer_set_start(KorvelSbrNumberRenamer* renamer, const char* start);
const char* korvel_sbr_number_renamer_get_text(KorvelSbrNumberRenamer* renamer);
void korvel_sbr_number_renamer_set_text(KorvelSbrNumberRenamer* renamer, const char* text);
KorvelSbrTextMode korvel_sbr_number_renamer_get_text_mode(KorvelSbrNumberRenamer* renamer);
void korvel_sbr_number_renamer_set_text_mode(KorvelSbrNumberRenamer* renamer, KorvelSbrTextMode text_mode);

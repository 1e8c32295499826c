// "Insert Date / Time": puts the current time, or a file's access or modification time, formatted as the
// user chooses, into a name part at a position. Main thread only.
#pragma once

#include "extensions/renamer.h"
#include "plugins/renamers/enums.h"

#define KORVEL_SBR_TYPE_DATE_RENAMER (korvel_sbr_date_renamer_get_type())
DECLARE_TYPE(KorvelSbrDateRenamer, korvel_sbr_date_renamer, KORVEL_SBR, DATE_RENAMER)

GType korvel_sbr_date_renamer_register_type(KorvelxProviderPlugin* plugin);

KorvelSbrDateMode korvel_sbr_date_renamer_get_mode(KorvelSbrDateRenamer* renamer);
void korvel_sbr_date_renamer_set_mode(KorvelSbrDateRenamer* renamer, KorvelSbrDateMode mode);
// A format for strftime(), in UTF-8, owned by the renamer. Text that is not valid UTF-8 is refused.
const char* korvel_sbr_date_renamer_get_format(KorvelSbrDateRenamer* renamer);
void korvel_sbr_date_renamer_set_format(KorvelSbrDateRenamer* renamer, const char* format);
guint korvel_sbr_date_renamer_get_offset(KorvelSbrDateRenamer* renamer);
void korvel_sbr_date_renamer_set_offset(KorvelSbrDateRenamer* renamer, guint offset);
KorvelSbrOffsetMode korvel_sbr_date_renamer_get_offset_mode(KorvelSbrDateRenamer* renamer);
void korvel_sbr_date_renamer_set_offset_mode(KorvelSbrDateRenamer* renamer, KorvelSbrOffsetMode offset_mode);

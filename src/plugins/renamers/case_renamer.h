// "Uppercase / Lowercase": changes the case of a whole name part. Main thread only.
#pragma once

#include "extensions/renamer.h"
#include "plugins/renamers/enums.h"

#define KORVEL_SBR_TYPE_CASE_RENAMER (korvel_sbr_case_renamer_get_type())
DECLARE_TYPE(KorvelSbrCaseRenamer, korvel_sbr_case_renamer, KORVEL_SBR, CASE_RENAMER)

GType korvel_sbr_case_renamer_register_type(KorvelxProviderPlugin* plugin);

KorvelSbrCaseRenamerMode korvel_sbr_case_renamer_get_mode(KorvelSbrCaseRenamer* renamer);
void korvel_sbr_case_renamer_set_mode(KorvelSbrCaseRenamer* renamer, KorvelSbrCaseRenamerMode mode);

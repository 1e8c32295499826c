// "Insert / Overwrite": puts a fixed text into a name part at a position, or writes it over the characters
// there. Main thread only.
#pragma once

#include "extensions/renamer.h"
#include "plugins/renamers/enums.h"

#define KORVEL_SBR_TYPE_INSERT_RENAMER (korvel_sbr_insert_renamer_get_type())
DECLARE_TYPE(KorvelSbrInsertRenamer, korvel_sbr_insert_renamer, KORVEL_SBR, INSERT_RENAMER)

GType korvel_sbr_insert_renamer_register_type(KorvelxProviderPlugin* plugin);

KorvelSbrInsertMode korvel_sbr_insert_renamer_get_mode(KorvelSbrInsertRenamer* renamer);
void korvel_sbr_insert_renamer_set_mode(KorvelSbrInsertRenamer* renamer, KorvelSbrInsertMode mode);
guint korvel_sbr_insert_renamer_get_offset(KorvelSbrInsertRenamer* renamer);
void korvel_sbr_insert_renamer_set_offset(KorvelSbrInsertRenamer* renamer, guint offset);
KorvelSbrOffsetMode korvel_sbr_insert_renamer_get_offset_mode(KorvelSbrInsertRenamer* renamer);
void korvel_sbr_insert_renamer_set_offset_mode(KorvelSbrInsertRenamer* renamer,
                                               KorvelSbrOffsetMode offset_mode);
// Owned by the renamer. Text that is not valid UTF-8 is refused.
const char* korvel_sbr_insert_renamer_get_text(KorvelSbrInsertRenamer* renamer);
void korvel_sbr_insert_renamer_set_text(KorvelSbrInsertRenamer* renamer, const char* text);

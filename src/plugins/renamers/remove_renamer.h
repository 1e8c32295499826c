// "Remove Characters": cuts the characters between two positions out of a name part. Main thread only.
#pragma once

#include "extensions/renamer.h"
#include "plugins/renamers/enums.h"

#define KORVEL_SBR_TYPE_REMOVE_RENAMER (korvel_sbr_remove_renamer_get_type())
DECLARE_TYPE(KorvelSbrRemoveRenamer, korvel_sbr_remove_renamer, KORVEL_SBR, REMOVE_RENAMER)

GType korvel_sbr_remove_renamer_register_type(KorvelxProviderPlugin* plugin);

// An offset counts characters, not bytes, from the side that its mode gives; from the right, 0 is
// the very end of the name.
guint korvel_sbr_remove_renamer_get_end_offset(KorvelSbrRemoveRenamer* renamer);
void korvel_sbr_remove_renamer_set_end_offset(KorvelSbrRemoveRenamer* renamer, guint end_offset);
KorvelSbrOffsetMode korvel_sbr_remove_renamer_get_end_offset_mode(KorvelSbrRemoveRenamer* renamer);
// Keeps the offset, so the same number counts from the other side afterwards.
void korvel_sbr_remove_renamer_set_end_offset_mode(KorvelSbrRemoveRenamer* renamer,
                                                   KorvelSbrOffsetMode end_offset_mode);
guint korvel_sbr_remove_renamer_get_start_offset(KorvelSbrRemoveRenamer* renamer);
// Accepts a start at or behind the end: names then stay unchanged, and the page marks the pair
// until it fits.
void korvel_sbr_remove_renamer_set_start_offset(KorvelSbrRemoveRenamer* renamer, guint start_offset);
KorvelSbrOffsetMode korvel_sbr_remove_renamer_get_start_offset_mode(KorvelSbrRemoveRenamer* renamer);
void korvel_sbr_remove_renamer_set_start_offset_mode(KorvelSbrRemoveRenamer* renamer,
                                                     KorvelSbrOffsetMode start_offset_mode);

// The enumerations that the simple renamers share. Their value names are what the settings file stores,
// and their nicks are the labels of the renamers' combo boxes, translated when shown. The types exist once
// the plug-in module has registered them. Main thread only.
#pragma once

#include "extensions/provider_plugin.h"

enum KorvelSbrCaseRenamerMode {
    KORVEL_SBR_CASE_RENAMER_MODE_LOWER,
    KORVEL_SBR_CASE_RENAMER_MODE_UPPER,
    KORVEL_SBR_CASE_RENAMER_MODE_CAMEL,
};

enum KorvelSbrInsertMode {
    KORVEL_SBR_INSERT_MODE_INSERT,
    KORVEL_SBR_INSERT_MODE_OVERWRITE,
};

enum KorvelSbrNumberMode {
    KORVEL_SBR_NUMBER_MODE_123,
    KORVEL_SBR_NUMBER_MODE_010203,
    KORVEL_SBR_NUMBER_MODE_001002003,
    KORVEL_SBR_NUMBER_MODE_000100020003,
    KORVEL_SBR_NUMBER_MODE_ABC,
};

// Which end of a name an offset counts from.
enum KorvelSbrOffsetMode {
    KORVEL_SBR_OFFSET_MODE_LEFT,
    KORVEL_SBR_OFFSET_MODE_RIGHT,
};

// The order of the old name, the text and the number in a numbered name.
enum KorvelSbrTextMode {
    KORVEL_SBR_TEXT_MODE_OTN,
    KORVEL_SBR_TEXT_MODE_NTO,
    KORVEL_SBR_TEXT_MODE_TN,
    KORVEL_SBR_TEXT_MODE_NT,
};

// Which time of a file is inserted.
enum KorvelSbrDateMode {
    KORVEL_SBR_DATE_MODE_NOW,
    KORVEL_SBR_DATE_MODE_ATIME,
    KORVEL_SBR_DATE_MODE_MTIME,
};

#define KORVEL_SBR_TYPE_CASE_RENAMER_MODE (korvel_sbr_case_renamer_mode_get_type())
#define KORVEL_SBR_TYPE_INSERT_MODE (korvel_sbr_insert_mode_get_type())
#define KORVEL_SBR_TYPE_NUMBER_MODE (korvel_sbr_number_mode_get_type())
#define KORVEL_SBR_TYPE_OFFSET_MODE (korvel_sbr_offset_mode_get_type())
#define KORVEL_SBR_TYPE_TEXT_MODE (korvel_sbr_text_mode_get_type())
#define KORVEL_SBR_TYPE_DATE_MODE (korvel_sbr_date_mode_get_type())

GType korvel_sbr_case_renamer_mode_get_type();
GType korvel_sbr_insert_mode_get_type();
GType korvel_sbr_number_mode_get_type();
GType korvel_sbr_offset_mode_get_type();
GType korvel_sbr_text_mode_get_type();
GType korvel_sbr_date_mode_get_type();

// Registers the six types with the module, in the order of the declarations above.
void korvel_sbr_register_enums(KorvelxProviderPlugin* plugin);

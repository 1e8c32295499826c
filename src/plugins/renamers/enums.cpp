/*
 * Describes the renamers' enumerations to the type system and remembers the type ids it gives out.
 * One table of values per enumeration feeds a list that korvel_sbr_register_enums() walks, storing
 * each id through a pointer; the get_type functions then only read those variables. Registration
 * must come before any use of the types.
 */
#include "plugins/renamers/enums.h"

#include "base/i18n.h"

namespace {

// Ties a type name and its values to the variable that receives the id, so that one loop can
// register them all.
struct Enumeration {
    const char* name;
    const GEnumValue* values;
    GType* type;
};

// These start at 0, the invalid type, and get their ids at registration.
GType case_renamer_mode_type;
GType insert_mode_type;
GType number_mode_type;
GType offset_mode_type;
GType text_mode_type;
GType date_mode_type;

// The type system keeps pointers into these tables for as long as the types exist.
const GEnumValue case_renamer_modes[] = {
    {KORVEL_SBR_CASE_RENAMER_MODE_LOWER, "KORVEL_SBR_CASE_RENAMER_MODE_LOWER", N_("lowercase")},
    {KORVEL_SBR_CASE_RENAMER_MODE_UPPER, "KORVEL_SBR_CASE_RENAMER_MODE_UPPER", N_("UPPERCASE")},
    {KORVEL_SBR_CASE_RENAMER_MODE_CAMEL, "KORVEL_SBR_CASE_RENAMER_MODE_CAMEL", N_("Camelcase")},
    {},
};

// Every row holds the value, its name and its nick. The empty row ends the table, which is how the
// type system finds its length, so new values go before it. N_() only marks a nick for
// translation; the combo box translates it when it is filled.
const GEnumValue insert_modes[] = {
    {KORVEL_SBR_INSERT_MODE_INSERT, "KORVEL_SBR_INSERT_MODE_INSERT", N_("Insert")},
    {KORVEL_SBR_INSERT_MODE_OVERWRITE, "KORVEL_SBR_INSERT_MODE_OVERWRITE", N_("Overwrite")},
    {},
};

// The rows must keep the order of the enumeration, because the combo box uses the row number as
// the value: the fifth row, "a, b, c, d, ...", is value 4.
const GEnumValue number_modes[] = {
    {KORVEL_SBR_NUMBER_MODE_123, "KORVEL_SBR_NUMBER_MODE_123", N_("1, 2, 3, ...")},
    {KORVEL_SBR_NUMBER_MODE_010203, "KORVEL_SBR_NUMBER_MODE_010203", N_("01, 02, 03, ...")},
    {KORVEL_SBR_NUMBER_MODE_001002003, "KORVEL_SBR_NUMBER_MODE_001002003", N_("001, 002, 003, ...")},
    {KORVEL_SBR_NUMBER_MODE_000100020003, "KORVEL_SBR_NUMBER_MODE_000100020003", N_("0001, 0002, 0003, ...")},
    {KORVEL_SBR_NUMBER_MODE_ABC, "KORVEL_SBR_NUMBER_MODE_ABC", N_("a, b, c, d, ...")},
    {},
};

const GEnumValue offset_modes[] = {
    {KORVEL_SBR_OFFSET_MODE_LEFT, "KORVEL_SBR_OFFSET_MODE_LEFT", N_("From the front (left)")},
    {KORVEL_SBR_OFFSET_MODE_RIGHT, "KORVEL_SBR_OFFSET_MODE_RIGHT", N_("From the back (right)")},
    {},
};

// The last two modes leave the old name out of the result.
const GEnumValue text_modes[] = {
    {KORVEL_SBR_TEXT_MODE_OTN, "KORVEL_SBR_TEXT_MODE_OTN", N_("Old Name - Text - Number")},
    {KORVEL_SBR_TEXT_MODE_NTO, "KORVEL_SBR_TEXT_MODE_NTO", N_("Number - Text - Old Name")},
    {KORVEL_SBR_TEXT_MODE_TN, "KORVEL_SBR_TEXT_MODE_TN", N_("Text - Number")},
    {KORVEL_SBR_TEXT_MODE_NT, "KORVEL_SBR_TEXT_MODE_NT", N_("Number - Text")},
    {},
};

const GEnumValue date_modes[] = {
    {KORVEL_SBR_DATE_MODE_NOW, "KORVEL_SBR_DATE_MODE_NOW", N_("Current")},
    {KORVEL_SBR_DATE_MODE_ATIME, "KORVEL_SBR_DATE_MODE_ATIME", N_("Date Accessed")},
    {KORVEL_SBR_DATE_MODE_MTIME, "KORVEL_SBR_DATE_MODE_MTIME", N_("Date Modified")},
    {},
};

// A new enumeration needs an entry here as well as its table and variable; without it, its
// get_type function would go on returning 0.
const Enumeration enumerations[] = {
    {"KorvelSbrCaseRenamerMode", case_renamer_modes, &case_renamer_mode_type},
    {"KorvelSbrInsertMode", insert_modes, &insert_mode_type},
    {"KorvelSbrNumberMode", number_modes, &number_mode_type},
    {"KorvelSbrOffsetMode", offset_modes, &offset_mode_type},
    {"KorvelSbrTextMode", text_modes, &text_mode_type},
    {"KorvelSbrDateMode", date_modes, &date_mode_type},
};

} // namespace

// Unlike the usual get_type function, this one does not register on first use, and neither do the
// five below: before registration they return 0.
GType korvel_sbr_case_renamer_mode_get_type()
{
    return case_renamer_mode_type;
}

GType korvel_sbr_insert_mode_get_type()
{
    return insert_mode_type;
}

GType korvel_sbr_number_mode_get_type()
{
    return number_mode_type;
}

GType korvel_sbr_offset_mode_get_type()
{
    return offset_mode_type;
}

GType korvel_sbr_text_mode_get_type()
{
    return text_mode_type;
}

GType korvel_sbr_date_mode_get_type()
{
    return date_mode_type;
}

// Overwrites the stored ids on each call, with whatever the plug-in returns for the name.
void korvel_sbr_register_enums(KorvelxProviderPlugin* plugin)
{
    for (const Enumeration& enumeration : enumerations)
        *enumeration.type =
            korvelx_provider_plugin_register_enum(plugin, enumeration.name, enumeration.values);
}

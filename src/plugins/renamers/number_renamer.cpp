/*
 * Numbers the names of a file list and builds the controls for doing so. The settings live in one
 * SbrNumbering: the setters write it, the getters read it, and process hands it to sbr_number with
 * the file's index. A start that does not suit the mode is still stored; sbr_numbering_is_valid
 * then has its entry coloured, and names stay as they are. Controls, setters and properties are
 * tied together by property name.
 */
#include "plugins/renamers/number_renamer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "extensions/dynamic_type.h"
#include "plugins/renamers/controls.h"
#include "plugins/renamers/rules.h"
#include "plugins/renamers/settings.h"

struct KorvelSbrNumberRenamer {
    // Has to come first: GObject treats a pointer to the renamer as a pointer to its parent as
    // well.
    KorvelxRenamer parent;

    struct State {
        // The class initialiser declares the same defaults and must be kept in step, or a property
        // would report a default that a new renamer does not hold. They turn "song" at index 0
        // into "1. song".
        SbrNumbering numbering{KORVEL_SBR_NUMBER_MODE_123, "1", ". ", KORVEL_SBR_TEXT_MODE_NTO};
        // Coloured while the start does not suit the mode.
        WeakRef<GtkWidget> start_entry;
    } state;
};

struct KorvelSbrNumberRenamerClass {
    KorvelxRenamerClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelSbrNumberRenamer, korvel_sbr_number_renamer, KORVELX_TYPE_RENAMER)

static void check_start(KorvelSbrNumberRenamer* renamer)
{
    // Mode and start are judged together: "1" suits the digit modes but not
    // KORVEL_SBR_NUMBER_MODE_ABC, which needs a single letter such as "a".
    const SbrNumbering& numbering = renamer->state.numbering;
    if (GtkWidget* entry = renamer->state.start_entry.get())
        sbr_mark_invalid(entry, !sbr_numbering_is_valid(numbering.mode, numbering.start));
}

static std::string process(KorvelxRenamer* renamer, KorvelxFileInfo*, const char* text, guint index)
{
    return sbr_number(text, index, KORVEL_SBR_NUMBER_RENAMER(renamer)->state.numbering);
}

static void korvel_sbr_number_renamer_class_init(KorvelSbrNumberRenamerClass* klass)
{
    klass->parent.process = process;
    // These names are repeated as strings in the setters and in the init function, so renaming a
    // property means changing them there too.
    install_properties<KorvelSbrNumberRenamer>(
        klass, {
                   property<korvel_sbr_number_renamer_get_mode, korvel_sbr_number_renamer_set_mode>(
                       sbr_enum_setting("mode", KORVEL_SBR_TYPE_NUMBER_MODE, KORVEL_SBR_NUMBER_MODE_123)),
                   property<korvel_sbr_number_renamer_get_start, korvel_sbr_number_renamer_set_start>(
                       sbr_text_setting("start", "1", param_construct)),
                   property<korvel_sbr_number_renamer_get_text, korvel_sbr_number_renamer_set_text>(
                       sbr_text_setting("text", ". ", param_construct)),
                   property<korvel_sbr_number_renamer_get_text_mode, korvel_sbr_number_renamer_set_text_mode>(
                       sbr_enum_setting("text-mode", KORVEL_SBR_TYPE_TEXT_MODE, KORVEL_SBR_TEXT_MODE_NTO,
                                        param_construct)),
               });
}

// A row of a format's label and combo box, and at its far end the entry of a text with its label.
static GtkWidget* add_row(KorvelSbrNumberRenamer* renamer, const char* mnemonic, const char* mode,
                          const char* entry_mnemonic, GtkWidget* entry, bool at_top)
{
    GtkWidget* row = gtk_hbox_new(FALSE, 12);
    if (at_top)
        gtk_box_pack_start(GTK_BOX(renamer), row, FALSE, FALSE, 0);
    else
        gtk_box_pack_end(GTK_BOX(renamer), row, FALSE, FALSE, 0);
    GtkWidget* combo_box = sbr_enum_combo_box_new(KORVELX_RENAMER(renamer), mode);
    gtk_box_pack_start(GTK_BOX(row), sbr_label_new(mnemonic, combo_box), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), combo_box, FALSE, FALSE, 0);
    // Packing from the end fills the row from the right, so the entry goes in before its label and
    // ends up outside it.
    gtk_box_pack_end(GTK_BOX(row), entry, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(row), sbr_label_new(entry_mnemonic, entry, 1.0f), FALSE, FALSE, 0);
    gtk_widget_show_all(row);
    return row;
}

static void korvel_sbr_number_renamer_init(KorvelSbrNumberRenamer* renamer)
{
    auto* base = KORVELX_RENAMER(renamer);
    GtkWidget* start = sbr_entry_new(base, "start");
    // Limits typing to four characters, such as "0001"; korvel_sbr_number_renamer_set_start itself
    // checks only the encoding.
    gtk_entry_set_max_length(GTK_ENTRY(start), 4);
    gtk_entry_set_width_chars(GTK_ENTRY(start), 3);
    gtk_entry_set_alignment(GTK_ENTRY(start), 1.0f);
    // Until this is set, check_start finds no entry and colours nothing.
    renamer->state.start_entry.reset(start);
    // The start may become unsuitable before the entry is realized, so it is checked again then,
    // after GTK's own handler has run.
    connect_object(start, "realize", check_start, renamer, G_CONNECT_AFTER);
    add_row(renamer, _("_Number Format:"), "mode", _("_Start With:"), start, true);

    GtkWidget* text = sbr_entry_new(base, "text");
    gtk_entry_set_width_chars(GTK_ENTRY(text), 4);
    add_row(renamer, _("Text _Format:"), "text-mode", _("_Text:"), text, false);
}

KorvelSbrNumberMode korvel_sbr_number_renamer_get_mode(KorvelSbrNumberRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer), KORVEL_SBR_NUMBER_MODE_123);
    return renamer->state.numbering.mode;
}

void korvel_sbr_number_renamer_set_mode(KorvelSbrNumberRenamer* renamer, KorvelSbrNumberMode mode)
{
    g_return_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer));
    // A new mode can make the stored start unsuitable, so the start is checked although it has not
    // changed.
    sbr_update_setting(renamer, renamer->state.numbering.mode, mode, "mode", check_start);
}

const char* korvel_sbr_number_renamer_get_start(KorvelSbrNumberRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer), nullptr);
    // The pointer leads into the stored string and may dangle once the start is set again; a
    // caller that keeps the text has to copy it.
    return renamer->state.numbering.start.c_str();
}

void korvel_sbr_number_renamer_set_start(KorvelSbrNumberRenamer* renamer, const char* start)
{
    g_return_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer));
    // Only a wrong encoding is refused, with a logged critical and the old start kept. A start
    // such as "x1" is stored and marked on the entry instead.
    g_return_if_fail(start == NULL || g_utf8_validate(start, -1, NULL));
    sbr_update_setting(renamer, renamer->state.numbering.start, start, "start", check_start);
}

const char* korvel_sbr_number_renamer_get_text(KorvelSbrNumberRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer), nullptr);
    return renamer->state.numbering.text.c_str();
}

void korvel_sbr_number_renamer_set_text(KorvelSbrNumberRenamer* renamer, const char* text)
{
    g_return_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer));
    g_return_if_fail(text == NULL || g_utf8_validate(text, -1, NULL));
    sbr_update_setting(renamer, renamer->state.numbering.text, text, "text", check_start);
}

KorvelSbrTextMode korvel_sbr_number_renamer_get_text_mode(KorvelSbrNumberRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer), KORVEL_SBR_TEXT_MODE_NTO);
    return renamer->state.numbering.text_mode;
}

void korvel_sbr_number_renamer_set_text_mode(KorvelSbrNumberRenamer* renamer, KorvelSbrTextMode text_mode)
{
    g_return_if_fail(KORVEL_SBR_IS_NUMBER_RENAMER(renamer));
    sbr_update_setting(renamer, renamer->state.numbering.text_mode, text_mode, "text-mode", check_start);
}

/*
 * Cuts a span of characters out of a name, with both ends of the span chosen by the user. Each end
 * is an SbrPosition, an offset together with the side it counts from, and a setter changes one
 * half of one end. process passes both ends to sbr_remove_characters, while check_positions asks
 * sbr_removal_is_valid about the same pair and has both spin buttons marked if it can remove
 * nothing. An impossible pair is therefore stored and shown, not refused.
 */
#include "plugins/renamers/remove_renamer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "extensions/dynamic_type.h"
#include "plugins/renamers/controls.h"
#include "plugins/renamers/rules.h"
#include "plugins/renamers/settings.h"

struct KorvelSbrRemoveRenamer {
    KorvelxRenamer parent;

    struct State {
        // The start is the first character removed and the end the first one kept, so the defaults
        // take off just the first character: "photo" becomes "hoto". The class initialiser
        // declares the same defaults and must be kept in step.
        SbrPosition start{0, KORVEL_SBR_OFFSET_MODE_LEFT};
        SbrPosition end{1, KORVEL_SBR_OFFSET_MODE_LEFT};
        // Coloured while the two positions cannot remove anything.
        WeakRef<GtkWidget> start_spin_button;
        WeakRef<GtkWidget> end_spin_button;
    } state;
};

struct KorvelSbrRemoveRenamerClass {
    KorvelxRenamerClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelSbrRemoveRenamer, korvel_sbr_remove_renamer, KORVELX_TYPE_RENAMER)

static void check_positions(KorvelSbrRemoveRenamer* renamer)
{
    // Judged without a name at hand, so a valid pair can still leave a short name alone: 5 from
    // the left to 2 from the right is valid, but in a name of 6 characters it means 5 to 4, and
    // nothing is cut.
    const bool invalid = !sbr_removal_is_valid(renamer->state.start, renamer->state.end);
    // Both buttons are marked alike, since it is the pair that fails and not one end of it.
    for (GtkWidget* spin_button :
         {renamer->state.start_spin_button.get(), renamer->state.end_spin_button.get()}) {
        if (spin_button)
            sbr_mark_invalid(spin_button, invalid);
    }
}

static std::string process(KorvelxRenamer* renamer, KorvelxFileInfo*, const char* text, guint)
{
    const auto& state = KORVEL_SBR_REMOVE_RENAMER(renamer)->state;
    return sbr_remove_characters(text, state.start, state.end);
}

static void korvel_sbr_remove_renamer_class_init(KorvelSbrRemoveRenamerClass* klass)
{
    klass->parent.process = process;
    install_properties<KorvelSbrRemoveRenamer>(
        klass,
        {
            property<korvel_sbr_remove_renamer_get_end_offset, korvel_sbr_remove_renamer_set_end_offset>(
                sbr_offset_setting("end-offset", 1, param_construct)),
            property<korvel_sbr_remove_renamer_get_end_offset_mode,
                     korvel_sbr_remove_renamer_set_end_offset_mode>(sbr_enum_setting(
                "end-offset-mode", KORVEL_SBR_TYPE_OFFSET_MODE, KORVEL_SBR_OFFSET_MODE_LEFT)),
            property<korvel_sbr_remove_renamer_get_start_offset, korvel_sbr_remove_renamer_set_start_offset>(
                sbr_offset_setting("start-offset", 0)),
            property<korvel_sbr_remove_renamer_get_start_offset_mode,
                     korvel_sbr_remove_renamer_set_start_offset_mode>(sbr_enum_setting(
                "start-offset-mode", KORVEL_SBR_TYPE_OFFSET_MODE, KORVEL_SBR_OFFSET_MODE_LEFT)),
        });
}

// One row of the table: a label, the spin button of an offset and the combo box of its mode.
static GtkWidget* attach_position(KorvelSbrRemoveRenamer* renamer, GtkWidget* table, guint row,
                                  const char* mnemonic, const char* offset, const char* mode)
{
    // The controls are tied to their settings by name, so offset and mode must name properties
    // installed by the class initialiser.
    auto* base = KORVELX_RENAMER(renamer);
    GtkWidget* spin_button = sbr_offset_spin_button_new(base, offset);
    gtk_table_attach(GTK_TABLE(table), sbr_label_new(mnemonic, spin_button, 1.0f), 0, 1, row, row + 1,
                     GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(GTK_TABLE(table), spin_button, 1, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(GTK_TABLE(table), sbr_enum_combo_box_new(base, mode), 2, 3, row, row + 1, GTK_FILL,
                     GTK_FILL, 0, 0);
    // Either button's signal checks the pair and marks both. Running after GTK's own realize
    // handler shows a pair that was already impossible before the page appeared.
    connect_object(spin_button, "realize", check_positions, renamer, G_CONNECT_AFTER);
    return spin_button;
}

static void korvel_sbr_remove_renamer_init(KorvelSbrRemoveRenamer* renamer)
{
    GtkWidget* table = gtk_table_new(2, 3, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_box_pack_start(GTK_BOX(renamer), table, TRUE, TRUE, 0);
    // The button is stored only after attach_position has made and connected it, so
    // check_positions has to cope with references that are still empty while the rows are built.
    renamer->state.start_spin_button.reset(
        attach_position(renamer, table, 0, _("Remove _From Position:"), "start-offset", "start-offset-mode"));
    renamer->state.end_spin_button.reset(
        attach_position(renamer, table, 1, _("_To Position:"), "end-offset", "end-offset-mode"));
    gtk_widget_show_all(table);
}

guint korvel_sbr_remove_renamer_get_end_offset(KorvelSbrRemoveRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer), 0);
    return renamer->state.end.offset;
}

void korvel_sbr_remove_renamer_set_end_offset(KorvelSbrRemoveRenamer* renamer, guint end_offset)
{
    g_return_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer));
    // The end is not compared with the start here: moving both takes two calls, and the pair in
    // between may be impossible. check_positions marks it and lifts the mark once the pair fits
    // again.
    sbr_update_setting(renamer, renamer->state.end.offset, end_offset, "end-offset", check_positions);
}

KorvelSbrOffsetMode korvel_sbr_remove_renamer_get_end_offset_mode(KorvelSbrRemoveRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer), KORVEL_SBR_OFFSET_MODE_LEFT);
    return renamer->state.end.mode;
}

void korvel_sbr_remove_renamer_set_end_offset_mode(KorvelSbrRemoveRenamer* renamer,
                                                   KorvelSbrOffsetMode end_offset_mode)
{
    g_return_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer));
    // Changing the side alone moves the position: in "photo", offset 1 lies before the "h" from
    // the left and before the last "o" from the right.
    sbr_update_setting(renamer, renamer->state.end.mode, end_offset_mode, "end-offset-mode", check_positions);
}

guint korvel_sbr_remove_renamer_get_start_offset(KorvelSbrRemoveRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer), 0);
    return renamer->state.start.offset;
}

void korvel_sbr_remove_renamer_set_start_offset(KorvelSbrRemoveRenamer* renamer, guint start_offset)
{
    g_return_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer));
    sbr_update_setting(renamer, renamer->state.start.offset, start_offset, "start-offset", check_positions);
}

KorvelSbrOffsetMode korvel_sbr_remove_renamer_get_start_offset_mode(KorvelSbrRemoveRenamer* renamer)
{
    // A pointer to something else logs a critical and yields the left side, which is also an
    // ordinary setting, so the result alone does not reveal the error.
    g_return_val_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer), KORVEL_SBR_OFFSET_MODE_LEFT);
    return renamer->state.start.mode;
}

void korvel_sbr_remove_renamer_set_start_offset_mode(KorvelSbrRemoveRenamer* renamer,
                                                     KorvelSbrOffsetMode start_offset_mode)
{
    g_return_if_fail(KORVEL_SBR_IS_REMOVE_RENAMER(renamer));
    sbr_update_setting(renamer, renamer->state.start.mode, start_offset_mode, "start-offset-mode",
                       check_positions);
}

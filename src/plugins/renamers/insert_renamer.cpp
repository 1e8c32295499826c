/*
 * Inserts a fixed text into a name, or writes it over part of the name, at a position counted from
 * either end. Four properties feed the state, and process() hands that state to sbr_insert_text()
 * for each name. The page built in the instance set-up binds one control to each property, so an
 * edit there reaches the state through the setters.
 */
#include "plugins/renamers/insert_renamer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "extensions/dynamic_type.h"
#include "plugins/renamers/controls.h"
#include "plugins/renamers/rules.h"
#include "plugins/renamers/settings.h"

struct KorvelSbrInsertRenamer {
    KorvelxRenamer parent;

    // The mode and position defaults are stated again in the class set-up, and the two places must
    // agree. The text starts empty in both.
    struct State {
        KorvelSbrInsertMode mode = KORVEL_SBR_INSERT_MODE_INSERT;
        SbrPosition at{0, KORVEL_SBR_OFFSET_MODE_LEFT};
        std::string text;
    } state;
};

struct KorvelSbrInsertRenamerClass {
    KorvelxRenamerClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelSbrInsertRenamer, korvel_sbr_insert_renamer, KORVELX_TYPE_RENAMER)

static std::string process(KorvelxRenamer* renamer, KorvelxFileInfo*, const char* text, guint)
{
    // A reference, so the text is not copied for each name. The file and the index play no part in
    // the result.
    const auto& state = KORVEL_SBR_INSERT_RENAMER(renamer)->state;
    return sbr_insert_text(text, state.text, state.at, state.mode);
}

static void korvel_sbr_insert_renamer_class_init(KorvelSbrInsertRenamerClass* klass)
{
    klass->parent.process = process;
    // The accessors are bound at compile time, but the names are plain strings that the controls
    // and setters repeat: renaming a property means changing all three places.
    install_properties<KorvelSbrInsertRenamer>(
        klass,
        {
            property<korvel_sbr_insert_renamer_get_mode, korvel_sbr_insert_renamer_set_mode>(
                sbr_enum_setting("mode", KORVEL_SBR_TYPE_INSERT_MODE, KORVEL_SBR_INSERT_MODE_INSERT)),
            property<korvel_sbr_insert_renamer_get_offset, korvel_sbr_insert_renamer_set_offset>(
                sbr_offset_setting("offset", 0)),
            property<korvel_sbr_insert_renamer_get_offset_mode, korvel_sbr_insert_renamer_set_offset_mode>(
                sbr_enum_setting("offset-mode", KORVEL_SBR_TYPE_OFFSET_MODE, KORVEL_SBR_OFFSET_MODE_LEFT)),
            property<korvel_sbr_insert_renamer_get_text, korvel_sbr_insert_renamer_set_text>(
                sbr_text_setting("text", "")),
        });
}

static void korvel_sbr_insert_renamer_init(KorvelSbrInsertRenamer* renamer)
{
    auto* base = KORVELX_RENAMER(renamer);
    // Two rows and three columns. Each attachment below gives its left and right column edges,
    // then its top and bottom row edges, so 0, 1, 0, 1 is the top left cell.
    GtkWidget* table = gtk_table_new(2, 3, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_box_pack_start(GTK_BOX(renamer), table, TRUE, TRUE, 0);

    gtk_table_attach(GTK_TABLE(table), sbr_enum_combo_box_new(base, "mode"), 0, 1, 0, 1, GTK_FILL, GTK_FILL,
                     0, 0);
    // Created before its label, which needs it as the mnemonic's target.
    GtkWidget* entry = sbr_entry_new(base, "text");
    gtk_table_attach(GTK_TABLE(table), sbr_label_new(_("_Text:"), entry), 1, 2, 0, 1, GTK_FILL, GTK_FILL, 0,
                     0);
    // Only this cell expands, so the third column takes any extra width and the others stay as
    // wide as their contents.
    gtk_table_attach(GTK_TABLE(table), entry, 2, 3, 0, 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL,
                     0, 0);

    // The second row starts here. Its label spans the first two columns, edges 0 to 2, and is
    // aligned to the right so that it ends next to the spin button.
    GtkWidget* spin_button = sbr_offset_spin_button_new(base, "offset");
    gtk_table_attach(GTK_TABLE(table), sbr_label_new(_("_At position:"), spin_button, 1.0f), 0, 2, 1, 2,
                     GTK_FILL, GTK_FILL, 0, 0);
    // Two controls have to share the third column, so they are put in a box, which fills a single
    // cell.
    GtkWidget* position = gtk_hbox_new(FALSE, 12);
    gtk_box_pack_start(GTK_BOX(position), spin_button, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(position), sbr_enum_combo_box_new(base, "offset-mode"), FALSE, FALSE, 0);
    gtk_table_attach(GTK_TABLE(table), position, 2, 3, 1, 2, GTK_FILL, GTK_FILL, 0, 0);
    // Shows the table and everything inside it, so it has to come after the last attachment.
    gtk_widget_show_all(table);
}

KorvelSbrInsertMode korvel_sbr_insert_renamer_get_mode(KorvelSbrInsertRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer), KORVEL_SBR_INSERT_MODE_INSERT);
    return renamer->state.mode;
}

void korvel_sbr_insert_renamer_set_mode(KorvelSbrInsertRenamer* renamer, KorvelSbrInsertMode mode)
{
    g_return_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer));
    // The old value is passed as the field itself, so the helper can both compare and replace it.
    sbr_update_setting(renamer, renamer->state.mode, mode, "mode");
}

guint korvel_sbr_insert_renamer_get_offset(KorvelSbrInsertRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer), 0);
    // The number alone does not fix a place in the name: it has to be read together with the
    // offset mode.
    return renamer->state.at.offset;
}

void korvel_sbr_insert_renamer_set_offset(KorvelSbrInsertRenamer* renamer, guint offset)
{
    g_return_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer));
    sbr_update_setting(renamer, renamer->state.at.offset, offset, "offset");
}

KorvelSbrOffsetMode korvel_sbr_insert_renamer_get_offset_mode(KorvelSbrInsertRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer), KORVEL_SBR_OFFSET_MODE_LEFT);
    return renamer->state.at.mode;
}

void korvel_sbr_insert_renamer_set_offset_mode(KorvelSbrInsertRenamer* renamer,
                                               KorvelSbrOffsetMode offset_mode)
{
    g_return_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer));
    // The offset keeps its number, so the place it means moves to the other end of the name.
    sbr_update_setting(renamer, renamer->state.at.mode, offset_mode, "offset-mode");
}

// Returns a pointer into the renamer's own string, valid until the text changes or the renamer is
// destroyed. A caller that needs it longer must copy it.
const char* korvel_sbr_insert_renamer_get_text(KorvelSbrInsertRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer), nullptr);
    return renamer->state.text.c_str();
}

void korvel_sbr_insert_renamer_set_text(KorvelSbrInsertRenamer* renamer, const char* text)
{
    g_return_if_fail(KORVEL_SBR_IS_INSERT_RENAMER(renamer));
    // Text that is not valid UTF-8 is refused and the old text stays; NULL is let through to
    // sbr_update_setting().
    g_return_if_fail(text == NULL || g_utf8_validate(text, -1, NULL));
    sbr_update_setting(renamer, renamer->state.text, text, "text");
}

/*
 * Changes the case of a name according to one setting, the mode. The control built in the instance
 * set-up is bound to the "mode" property, whose accessors read and write the state that process()
 * uses for each name.
 */
#include "plugins/renamers/case_renamer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "extensions/dynamic_type.h"
#include "plugins/renamers/controls.h"
#include "plugins/renamers/rules.h"
#include "plugins/renamers/settings.h"

struct KorvelSbrCaseRenamer {
    KorvelxRenamer parent;

    // The default here must equal the one given to the "mode" property in the class set-up, or a
    // fresh renamer would differ from what the property declares.
    struct State {
        KorvelSbrCaseRenamerMode mode = KORVEL_SBR_CASE_RENAMER_MODE_LOWER;
    } state;
};

struct KorvelSbrCaseRenamerClass {
    KorvelxRenamerClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelSbrCaseRenamer, korvel_sbr_case_renamer, KORVELX_TYPE_RENAMER)

static std::string process(KorvelxRenamer* renamer, KorvelxFileInfo*, const char* text, guint)
{
    return sbr_change_case(text, KORVEL_SBR_CASE_RENAMER(renamer)->state.mode);
}

static void korvel_sbr_case_renamer_class_init(KorvelSbrCaseRenamerClass* klass)
{
    // The base class calls this slot; the file and the index it passes are ignored, so equal texts
    // give equal results.
    klass->parent.process = process;
    install_properties<KorvelSbrCaseRenamer>(
        klass,
        {
            property<korvel_sbr_case_renamer_get_mode, korvel_sbr_case_renamer_set_mode>(sbr_enum_setting(
                "mode", KORVEL_SBR_TYPE_CASE_RENAMER_MODE, KORVEL_SBR_CASE_RENAMER_MODE_LOWER)),
        });
}

static void korvel_sbr_case_renamer_init(KorvelSbrCaseRenamer* renamer)
{
    // The renamer is itself a box widget, and its settings page is this row inside it.
    GtkWidget* row = gtk_hbox_new(FALSE, 12);
    gtk_box_pack_start(GTK_BOX(renamer), row, FALSE, FALSE, 0);
    // The combo box is created before its label, which needs it as the target of the mnemonic,
    // though the label is packed first and so stands on the left.
    GtkWidget* mode = sbr_enum_combo_box_new(KORVELX_RENAMER(renamer), "mode");
    gtk_box_pack_start(GTK_BOX(row), sbr_label_new(_("Con_vert to:"), mode), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), mode, FALSE, FALSE, 0);
    gtk_widget_show_all(row);
}

KorvelSbrCaseRenamerMode korvel_sbr_case_renamer_get_mode(KorvelSbrCaseRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_CASE_RENAMER(renamer), KORVEL_SBR_CASE_RENAMER_MODE_LOWER);
    return renamer->state.mode;
}

void korvel_sbr_case_renamer_set_mode(KorvelSbrCaseRenamer* renamer, KorvelSbrCaseRenamerMode mode)
{
    g_return_if_fail(KORVEL_SBR_IS_CASE_RENAMER(renamer));
    sbr_update_setting(renamer, renamer->state.mode, mode, "mode");
}

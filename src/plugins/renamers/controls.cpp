/*
 * Builds the widgets of the renamers' settings pages and ties each to a named property of the
 * renamer. The mutual bindings carry a change in either direction, so the pages need no signal
 * handlers of their own for these values. Enumerations need a pair of converters, because a combo
 * box knows only row numbers.
 */
#include "plugins/renamers/controls.h"

#include "base/i18n.h"
#include "widgets/binding.h"

#include <algorithm>

GtkWidget* sbr_label_new(const char* mnemonic, GtkWidget* control, float xalign)
{
    GtkWidget* label = gtk_label_new_with_mnemonic(mnemonic);
    gtk_misc_set_alignment(GTK_MISC(label), xalign, 0.5f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), control);

    // GTK's mnemonic link alone is not relied on for accessibility: the relation is put on the
    // control and points at the label.
    AtkObject* label_object = gtk_widget_get_accessible(label);
    AtkRelationSet* relations = atk_object_ref_relation_set(gtk_widget_get_accessible(control));
    AtkRelation* relation = atk_relation_new(&label_object, 1, ATK_RELATION_LABELLED_BY);
    atk_relation_set_add(relations, relation);
    // The set keeps its own reference to the relation, and the set itself was returned with a new
    // one, so both are released here.
    g_object_unref(relation);
    g_object_unref(relations);
    return label;
}

GtkWidget* sbr_offset_spin_button_new(KorvelxRenamer* renamer, const char* property)
{
    // The range is 0 to the largest guint, which a double holds exactly, in steps of 1 and pages
    // of 10. The page size is 0, so that the upper bound itself can be reached.
    GtkObject* adjustment = gtk_adjustment_new(0.0, 0.0, double(G_MAXUINT), 1.0, 10.0, 0.0);
    GtkWidget* spin_button = gtk_spin_button_new(GTK_ADJUSTMENT(adjustment), 1.0, 0);
    gtk_entry_set_width_chars(GTK_ENTRY(spin_button), 4);
    gtk_entry_set_alignment(GTK_ENTRY(spin_button), 1.0f);
    gtk_entry_set_activates_default(GTK_ENTRY(spin_button), TRUE);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin_button), TRUE);
    gtk_spin_button_set_snap_to_ticks(GTK_SPIN_BUTTON(spin_button), TRUE);
    // The binding is to the adjustment, which holds the number, and not to the spin button.
    vek_mutual_binding_new(renamer, property, adjustment, "value");
    return spin_button;
}

// The type system reads an enumeration as a number, but has no way back.
static gboolean enum_to_index(const GValue* source, GValue* target, gpointer)
{
    g_value_set_int(target, g_value_get_enum(source));
    return TRUE;
}

static gboolean index_to_enum(const GValue* source, GValue* target, gpointer)
{
    // A combo box without a choice shows -1, which no setting has: it reads as the first value.
    g_value_set_enum(target, std::max(g_value_get_int(source), 0));
    return TRUE;
}

GtkWidget* sbr_enum_combo_box_new(KorvelxRenamer* renamer, const char* property)
{
    // The property must already be installed on the class and be an enumeration, since its value
    // type is used to find the labels.
    GParamSpec* pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(renamer), property);
    GtkWidget* combo_box = gtk_combo_box_text_new();
    GEnumClass* klass = G_ENUM_CLASS(g_type_class_ref(pspec->value_type));
    // Row n is later read back as the value n, so an enumeration must count up from 0 without gaps
    // in table order. KORVEL_SBR_DATE_MODE_MTIME, for example, is 2 and stands in the third row.
    for (guint n = 0; n < klass->n_values; ++n)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo_box), _(klass->values[n].value_nick));
    g_type_class_unref(klass);
    vek_mutual_binding_new_full(renamer, property, combo_box, "active", enum_to_index, index_to_enum, nullptr,
                                nullptr);
    return combo_box;
}

GtkWidget* sbr_entry_new(KorvelxRenamer* renamer, const char* property)
{
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    vek_mutual_binding_new(renamer, property, entry, "text");
    return entry;
}

GtkWidget* sbr_check_button_new(KorvelxRenamer* renamer, const char* property, const char* mnemonic)
{
    GtkWidget* button = gtk_check_button_new_with_mnemonic(mnemonic);
    vek_mutual_binding_new(renamer, property, button, "active");
    return button;
}

void sbr_mark_invalid(GtkWidget* control, bool invalid)
{
    // A call before the control is realized changes nothing, so the marking has to be repeated
    // afterwards.
    if (!gtk_widget_get_realized(control))
        return;
    if (!invalid) {
        // A null colour withdraws the earlier override, which brings back the theme's colour.
        gtk_widget_modify_base(control, GTK_STATE_NORMAL, nullptr);
        gtk_widget_modify_text(control, GTK_STATE_NORMAL, nullptr);
        return;
    }
    GdkColor base;
    GdkColor text;
    gdk_color_parse("#ff6666", &base);
    gdk_color_parse("White", &text);
    gtk_widget_modify_base(control, GTK_STATE_NORMAL, &base);
    gtk_widget_modify_text(control, GTK_STATE_NORMAL, &text);
}

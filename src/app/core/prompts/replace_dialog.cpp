/*
 * Puts the question of replacing a file on the screen and returns the button pressed as a job
 * response. The entry function has the dialog built, fills a table with the question and the two
 * records, and blocks in gtk_dialog_run until there is an answer. Both records go through the same
 * helper, so that icon, size and time line up for comparison. The dialog is destroyed before the
 * answer is returned.
 */
#include "app/core/prompts/replace_dialog.h"

#include "app/core/model/file.h"
#include "app/core/model/preferences.h"
#include "app/core/toolkit.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"
#include "vfs/files/utils.h"
#include "widgets/icon_names.h"

#include <gtk/gtk.h>

namespace {

constexpr int icon_size = 48;
constexpr auto expand = GtkAttachOptions(GTK_EXPAND | GTK_FILL);

} // namespace

// Without attributes the label keeps the plain style. The label takes its own reference to the
// list, so a shared list can be passed and stays with its owner.
static GtkWidget* left_label(const std::string& text, PangoAttrList* attributes = nullptr)
{
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    if (attributes)
        gtk_label_set_attributes(GTK_LABEL(label), attributes);
    return label;
}

// The icon of the record's file, from the theme of the dialog's screen.
static GtkWidget* file_image(GtkWidget* dialog, KorvelVfsInfo* info)
{
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(dialog));
    const Ref<KorvelFile> file = korvel_file_get_for_info(info);
    const std::string name = korvel_file_get_icon_name(file.get(), KORVEL_FILE_ICON_STATE_DEFAULT, theme);
    const Ref<GdkPixbuf> icon = vek_icon_theme_load_icon(theme, name.c_str(), icon_size);
    // A missing icon leaves an empty image, so the cell is still filled.
    return icon ? gtk_image_new_from_pixbuf(icon.get()) : gtk_image_new();
}

// Size and modification time, as the record tells them.
static std::string describe(KorvelVfsInfo* info, KorvelDateStyle style)
{
    return strprintf("%s %s\n%s %s", _("Size:"), korvel_vfs_humanize_size(gint64(info->size)).c_str(),
                     _("Modified:"), korvel_util_humanize_file_time(time_t(info->mtime), style).c_str());
}

static void attach_file(GtkTable* table, GtkWidget* dialog, KorvelVfsInfo* info, KorvelDateStyle style,
                        guint row)
{
    // Both cells span from `row` to `row + 1`: the icon keeps its width in column 1, and the text
    // in column 2 takes the width that is left.
    gtk_table_attach(table, file_image(dialog, info), 1, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_table_attach(table, left_label(describe(info, style)), 2, 3, row, row + 1, expand, GTK_FILL, 0, 0);
}

static GtkWidget* new_replace_dialog(gpointer parent)
{
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        _("Confirm to replace files"), toplevel,
        GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_STOCK_CANCEL,
        GTK_RESPONSE_CANCEL, _("_Skip"), KORVEL_VFS_JOB_RESPONSE_NO, _("Replace _All"),
        KORVEL_VFS_JOB_RESPONSE_YES_ALL, _("_Replace"), KORVEL_VFS_JOB_RESPONSE_YES, nullptr);
    // With a toplevel the dialog follows its transient parent to that screen; without one the
    // screen has to be set by hand.
    if (!toplevel)
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), KORVEL_VFS_JOB_RESPONSE_YES);
    // Applies where the desktop asks for the alternative button order; -1 ends the list.
    gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog), KORVEL_VFS_JOB_RESPONSE_YES,
                                            KORVEL_VFS_JOB_RESPONSE_YES_ALL, KORVEL_VFS_JOB_RESPONSE_NO,
                                            GTK_RESPONSE_CANCEL, -1);
    return dialog;
}

KorvelVfsJobResponse korvel_dialogs_show_job_ask_replace(gpointer parent, KorvelVfsInfo* source_info,
                                                         KorvelVfsInfo* target_info)
{
    g_return_val_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent),
                         KORVEL_VFS_JOB_RESPONSE_CANCEL);
    g_return_val_if_fail(source_info != NULL, KORVEL_VFS_JOB_RESPONSE_CANCEL);
    g_return_val_if_fail(target_info != NULL, KORVEL_VFS_JOB_RESPONSE_CANCEL);

    // Read once, so both times are shown in the same style.
    const auto style = get_property<KorvelDateStyle>(korvel_preferences_get().get(), "misc-date-style");
    GtkWidget* dialog = new_replace_dialog(parent);

    // Five rows: heading, first half of the question, existing file, second half, new file. Column
    // 0 holds the image beside the heading.
    GtkTable* table = GTK_TABLE(gtk_table_new(5, 3, false));
    gtk_container_set_border_width(GTK_CONTAINER(table), 10);
    gtk_table_set_row_spacings(table, 6);
    gtk_table_set_col_spacings(table, 5);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), GTK_WIDGET(table), true, true, 0);

    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(dialog));
    GtkWidget* image = gtk_image_new_from_icon_name(vek_icon_theme_resolve(theme, "stock_folder-copy"),
                                                    GTK_ICON_SIZE_BUTTON);
    gtk_table_attach(table, image, 0, 1, 0, 1, GTK_FILL, GTK_FILL, 0, 0);
    const std::string heading =
        strprintf(_("This folder already contains a file \"%s\"."), target_info->display_name.c_str());
    gtk_table_attach(table, left_label(heading, korvel_pango_attr_list_big()), 1, 3, 0, 1, expand, GTK_FILL,
                     0, 0);
    gtk_table_attach(table, left_label(Q_("ReplaceDialogPart1|Do you want to replace the existing file")), 1,
                     3, 1, 2, expand, GTK_FILL, 0, 0);
    // The existing file stands between the two halves of the sentence and the new one after them;
    // swapping the records would turn the question round.
    attach_file(table, dialog, target_info, style, 2);
    gtk_table_attach(table, left_label(Q_("ReplaceDialogPart2|with the following file?")), 1, 3, 3, 4, expand,
                     GTK_FILL, 0, 0);
    attach_file(table, dialog, source_info, style, 4);
    // gtk_dialog_run shows the dialog itself, but not the widgets packed into it.
    gtk_widget_show_all(GTK_WIDGET(table));

    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // GTK's own responses are negative, such as -6 for Cancel or -4 for a closed window, and
    // become a cancel here. The job responses given to the buttons come back unchanged, which
    // holds as long as none of them is negative.
    return response < 0 ? KORVEL_VFS_JOB_RESPONSE_CANCEL : KorvelVfsJobResponse(response);
}

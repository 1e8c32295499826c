/*
 * Puts a formatted time into a name, taking it from the clock or from the file being renamed.
 * process() reads the state, gets the time directly or through file_time(), and leaves the
 * formatting and placing to sbr_insert_time(). The state changes through the property setters,
 * which the bound controls on the page reach by property name. Those names therefore have to agree
 * between the class set-up, the instance set-up and the setters.
 */
#include "plugins/renamers/date_renamer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "extensions/dynamic_type.h"
#include "plugins/renamers/controls.h"
#include "plugins/renamers/rules.h"
#include "plugins/renamers/settings.h"

#include <ctime>

#include <sys/stat.h>

struct KorvelSbrDateRenamer {
    KorvelxRenamer parent;

    // The defaults are repeated in the class set-up and must stay equal to those there. With them,
    // a year of four digits gives eight digits in front of the name: four for the year and two
    // each for month and day.
    struct State {
        KorvelSbrDateMode mode = KORVEL_SBR_DATE_MODE_NOW;
        std::string format = "%Y%m%d";
        SbrPosition at{0, KORVEL_SBR_OFFSET_MODE_LEFT};
    } state;
};

struct KorvelSbrDateRenamerClass {
    KorvelxRenamerClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelSbrDateRenamer, korvel_sbr_date_renamer, KORVELX_TYPE_RENAMER)

static gint64 time_of(KorvelSbrDateMode mode, gint64 atime, gint64 mtime)
{
    // The current time must be dealt with before this point, as any mode other than access time
    // yields the modification time.
    return mode == KORVEL_SBR_DATE_MODE_ATIME ? atime : mtime;
}

// A record that a listing made from a type hint knows no times, so they are read from the file, without
// the cost of a whole record. 0 when the file cannot be examined.
static gint64 file_time(KorvelxFileInfo* file, KorvelSbrDateMode mode)
{
    // The reference is held to the end of the function, because the flags, times and path are all
    // read from this record.
    const Ref<KorvelVfsInfo> info = korvelx_file_info_get_vfs_info(file);
    if (!info)
        return 0;
    // Without the type-hint flag the record already carries its times, and no system call is made.
    if (!(info->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT))
        return time_of(mode, info->atime, info->mtime);
    // stat() works only on local paths, so a hinted record without a path or with another scheme
    // gives 0.
    if (!info->path || korvel_vfs_path_get_scheme(info->path.get()) != KORVEL_VFS_PATH_SCHEME_FILE)
        return 0;
    // As in a whole record: the times of a link's target, or of the link itself when it points nowhere.
    const std::string local = korvel_vfs_path_dup_string(info->path.get());
    struct stat status;
    if (stat(local.c_str(), &status) != 0 && lstat(local.c_str(), &status) != 0)
        return 0;
    return time_of(mode, status.st_atime, status.st_mtime);
}

static std::string process(KorvelxRenamer* renamer, KorvelxFileInfo* file, const char* text, guint)
{
    const auto& state = KORVEL_SBR_DATE_RENAMER(renamer)->state;
    // With an empty format the name stays as it is, and the file is not examined at all.
    if (state.format.empty())
        return text;
    // The clock is read anew for each name, so with a format that shows seconds two names of one
    // batch can differ. Only the other two modes need the file.
    const gint64 time =
        state.mode == KORVEL_SBR_DATE_MODE_NOW ? std::time(nullptr) : file_time(file, state.mode);
    return sbr_insert_time(text, state.format, state.at, time);
}

static void korvel_sbr_date_renamer_class_init(KorvelSbrDateRenamerClass* klass)
{
    klass->parent.process = process;
    // Offset and offset mode are two properties but share one SbrPosition in the state, so
    // process() can pass them on together.
    install_properties<KorvelSbrDateRenamer>(
        klass,
        {
            property<korvel_sbr_date_renamer_get_mode, korvel_sbr_date_renamer_set_mode>(
                sbr_enum_setting("mode", KORVEL_SBR_TYPE_DATE_MODE, KORVEL_SBR_DATE_MODE_NOW)),
            property<korvel_sbr_date_renamer_get_format, korvel_sbr_date_renamer_set_format>(
                sbr_text_setting("format", "%Y%m%d", param_construct)),
            property<korvel_sbr_date_renamer_get_offset, korvel_sbr_date_renamer_set_offset>(
                sbr_offset_setting("offset", 0)),
            property<korvel_sbr_date_renamer_get_offset_mode, korvel_sbr_date_renamer_set_offset_mode>(
                sbr_enum_setting("offset-mode", KORVEL_SBR_TYPE_OFFSET_MODE, KORVEL_SBR_OFFSET_MODE_LEFT)),
        });
}

// Rows are stacked in the order of the calls, each at its natural height.
static GtkWidget* add_row(GtkWidget* box)
{
    GtkWidget* row = gtk_hbox_new(FALSE, 12);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    return row;
}

static void korvel_sbr_date_renamer_init(KorvelSbrDateRenamer* renamer)
{
    // The control helpers take the base type, since they work by property name alone. The class
    // set-up has run by now, so the names can be looked up.
    auto* base = KORVELX_RENAMER(renamer);
    GtkWidget* box = gtk_vbox_new(FALSE, 6);
    gtk_box_pack_start(GTK_BOX(renamer), box, TRUE, TRUE, 0);

    GtkWidget* row = add_row(box);
    GtkWidget* mode = sbr_enum_combo_box_new(base, "mode");
    gtk_box_pack_start(GTK_BOX(row), sbr_label_new(_("Insert _time:"), mode), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), mode, FALSE, FALSE, 0);
    // The entry takes the spare width of its row, while the combo box before it keeps its own
    // size.
    GtkWidget* format = sbr_entry_new(base, "format");
    gtk_widget_set_tooltip_text(
        format,
        _("The format describes the date and time parts to insert into the file name. For example, %Y "
          "will be substituted with the year, %m with the month and %d with the day. See the "
          "documentation of the date utility for additional information."));
    gtk_box_pack_start(GTK_BOX(row), sbr_label_new(_("_Format:"), format), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), format, TRUE, TRUE, 0);

    row = add_row(box);
    GtkWidget* spin_button = sbr_offset_spin_button_new(base, "offset");
    gtk_box_pack_start(GTK_BOX(row), sbr_label_new(_("_At position:"), spin_button), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), spin_button, FALSE, FALSE, 0);
    // This combo box has no label of its own: it reads on from the offset, as in "3, from the back
    // (right)".
    gtk_box_pack_start(GTK_BOX(row), sbr_enum_combo_box_new(base, "offset-mode"), FALSE, FALSE, 0);
    gtk_widget_show_all(box);
}

KorvelSbrDateMode korvel_sbr_date_renamer_get_mode(KorvelSbrDateRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer), KORVEL_SBR_DATE_MODE_NOW);
    return renamer->state.mode;
}

void korvel_sbr_date_renamer_set_mode(KorvelSbrDateRenamer* renamer, KorvelSbrDateMode mode)
{
    g_return_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer));
    sbr_update_setting(renamer, renamer->state.mode, mode, "mode");
}

// The pointer leads into the renamer's own string and holds only until the format changes or the
// renamer goes away. An empty format gives an empty string; null comes back only when the argument
// is not a date renamer.
const char* korvel_sbr_date_renamer_get_format(KorvelSbrDateRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer), nullptr);
    return renamer->state.format.c_str();
}

void korvel_sbr_date_renamer_set_format(KorvelSbrDateRenamer* renamer, const char* format)
{
    g_return_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer));
    // NULL passes this check and is left to sbr_update_setting(). Invalid UTF-8 leaves the old
    // format in place.
    g_return_if_fail(format == NULL || g_utf8_validate(format, -1, NULL));
    sbr_update_setting(renamer, renamer->state.format, format, "format");
}

guint korvel_sbr_date_renamer_get_offset(KorvelSbrDateRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer), 0);
    return renamer->state.at.offset;
}

void korvel_sbr_date_renamer_set_offset(KorvelSbrDateRenamer* renamer, guint offset)
{
    g_return_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer));
    // Only the offset half of the position changes here; the end it counts from stays as set.
    sbr_update_setting(renamer, renamer->state.at.offset, offset, "offset");
}

KorvelSbrOffsetMode korvel_sbr_date_renamer_get_offset_mode(KorvelSbrDateRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer), KORVEL_SBR_OFFSET_MODE_LEFT);
    return renamer->state.at.mode;
}

void korvel_sbr_date_renamer_set_offset_mode(KorvelSbrDateRenamer* renamer, KorvelSbrOffsetMode offset_mode)
{
    g_return_if_fail(KORVEL_SBR_IS_DATE_RENAMER(renamer));
    // The number is not converted when the end changes: an offset of 2 from the left becomes 2
    // from the right.
    sbr_update_setting(renamer, renamer->state.at.mode, offset_mode, "offset-mode");
}

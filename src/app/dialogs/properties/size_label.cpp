#include "app/dialogs/properties/size_label.h"

#include "app/core/icons/throbber.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "vfs/files/utils.h"
#include "vfs/jobs/launchers.h"
#include "widgets/binding.h"

#include <climits>
#include <clocale>
#include <vector>

struct KorvelSizeLabel {
    GtkHBox parent;

    struct State {
        Ref<KorvelFile> file;
        Connection file_changed;
        Ref<KorvelVfsJob> job;
        std::vector<Connection> job_handlers;
        GtkWidget* label = nullptr;
        GtkWidget* indicator = nullptr;
        // Shows the indicator once a count has taken a second.
        Source timer;
    } state;
};

struct KorvelSizeLabelClass {
    GtkHBoxClass parent;
};

DEFINE_TYPE(KorvelSizeLabel, korvel_size_label, GTK_TYPE_HBOX)

std::string korvel_size_label_group_digits(guint64 number, const char* separator, const char* grouping)
{
    std::string digits = std::to_string(number);
    if (!separator || !*separator || !grouping)
        return digits;
    std::string grouped;
    size_t end = digits.size();
    int group = 0;
    const char* entry = grouping;
    while (end > 0) {
        if (*entry == CHAR_MAX || (*entry == 0 && group == 0)) {
            grouped.insert(0, digits, 0, end);
            break;
        }
        if (*entry != 0)
            group = *entry++;
        if (end <= size_t(group)) {
            grouped.insert(0, digits, 0, end);
            break;
        }
        grouped.insert(0, digits, end - group, group);
        grouped.insert(0, separator);
        end -= group;
    }
    return grouped;
}

std::string korvel_size_label_file_size_text(guint64 size)
{
    const lconv* locale = localeconv();
    const std::string bytes = strprintf(
        _("%s Bytes"), korvel_size_label_group_digits(size, locale->thousands_sep, locale->grouping).c_str());
    if (size <= 1024)
        return bytes;
    return strprintf("%s (%s)", korvel_vfs_humanize_size(gint64(size)).c_str(), bytes.c_str());
}

static void set_text(KorvelSizeLabel* size_label, const std::string& text)
{
    gtk_label_set_text(GTK_LABEL(size_label->state.label), text.c_str());
}

static void hide_indicator(KorvelSizeLabel* size_label)
{
    auto& state = size_label->state;
    state.timer.cancel();
    korvel_throbber_set_animated(KORVEL_THROBBER(state.indicator), false);
    gtk_widget_hide(state.indicator);
}

static void drop_job(KorvelSizeLabel* size_label)
{
    auto& state = size_label->state;
    state.job_handlers.clear();
    if (state.job)
        korvel_vfs_job_cancel(state.job.get());
    state.job.reset();
    hide_indicator(size_label);
}

static void on_count_error(KorvelSizeLabel* size_label, const GError* error)
{
    set_text(size_label, error->message);
}

static void on_count_status(KorvelSizeLabel* size_label, guint64 total_size, guint files, guint folders,
                            guint unreadable)
{
    auto& state = size_label->state;
    const guint items = files + folders + unreadable;
    set_text(size_label, strprintf(P_("%u item, totalling %s", "%u items, totalling %s", items), items,
                                   korvel_vfs_humanize_size(gint64(total_size)).c_str()));
    if (!state.timer.pending() && state.job) {
        state.timer = Source::timeout_once(
            1000,
            [size_label] {
                korvel_throbber_set_animated(KORVEL_THROBBER(size_label->state.indicator), true);
                gtk_widget_show(size_label->state.indicator);
            },
            300);
    }
}

static void on_count_finished(KorvelSizeLabel* size_label)
{
    auto& state = size_label->state;
    state.job_handlers.clear();
    state.job.reset();
    hide_indicator(size_label);
}

static void count_folder(KorvelSizeLabel* size_label, KorvelFile* folder)
{
    auto& state = size_label->state;
    Error error;
    state.job =
        korvel_vfs_deep_count(korvel_file_get_path(folder), KORVEL_VFS_DEEP_COUNT_FLAGS_NONE, error.out());
    if (!state.job) {
        set_text(size_label, error.message());
        return;
    }
    set_text(size_label, _("Calculating..."));
    state.job_handlers.push_back(connect_signal(state.job.get(), "error", on_count_error, size_label));
    state.job_handlers.push_back(
        connect_signal(state.job.get(), "status-ready", on_count_status, size_label));
    state.job_handlers.push_back(connect_signal(state.job.get(), "finished", on_count_finished, size_label));
}

static void refresh(KorvelSizeLabel* size_label)
{
    auto& state = size_label->state;
    drop_job(size_label);
    if (!state.file) {
        set_text(size_label, "");
        return;
    }
    if (korvel_file_is_directory(state.file.get())) {
        count_folder(size_label, state.file.get());
        return;
    }
    korvel_file_refresh(state.file.get());
    set_text(size_label, korvel_size_label_file_size_text(korvel_file_get_info(state.file.get())->size));
}

static gboolean on_indicator_pressed(KorvelSizeLabel* size_label, GdkEventButton* event)
{
    if (event->button != 1)
        return false;
    drop_job(size_label);
    set_text(size_label, _("Calculation aborted"));
    return true;
}

static void korvel_size_label_init(KorvelSizeLabel* size_label)
{
    auto& state = size_label->state;
    gtk_box_set_spacing(GTK_BOX(size_label), 6);

    GtkWidget* event_box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(event_box), false);
    gtk_widget_set_tooltip_text(event_box, _("Click here to stop calculating the total size of the folder."));
    gtk_box_pack_start(GTK_BOX(size_label), event_box, false, false, 0);
    connect_object(event_box, "button-press-event", on_indicator_pressed, size_label);
    state.indicator = korvel_throbber_new();
    gtk_container_add(GTK_CONTAINER(event_box), state.indicator);
    gtk_widget_set_no_show_all(state.indicator, true);
    gtk_widget_set_no_show_all(event_box, true);
    vek_binding_new(state.indicator, "visible", event_box, "visible");

    state.label = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(state.label), 0.0, 0.5);
    gtk_label_set_selectable(GTK_LABEL(state.label), true);
    gtk_label_set_ellipsize(GTK_LABEL(state.label), PANGO_ELLIPSIZE_MIDDLE);
    gtk_box_pack_start(GTK_BOX(size_label), state.label, true, true, 0);
    gtk_widget_show(state.label);
}

static void korvel_size_label_finalize(GObject* object)
{
    KorvelSizeLabel* size_label = KORVEL_SIZE_LABEL(object);
    size_label->state.job_handlers.clear();
    if (size_label->state.job)
        korvel_vfs_job_cancel(size_label->state.job.get());
    size_label->state.timer.cancel();
    finalize_instance<KorvelSizeLabel>(object);
}

static void korvel_size_label_class_init(KorvelSizeLabelClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = korvel_size_label_finalize;
    install_properties<KorvelSizeLabel>(
        klass, {property<korvel_size_label_get_file, korvel_size_label_set_file>(
                   g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
}

GtkWidget* korvel_size_label_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_SIZE_LABEL, nullptr));
}

KorvelFile* korvel_size_label_get_file(KorvelSizeLabel* size_label)
{
    g_return_val_if_fail(KORVEL_IS_SIZE_LABEL(size_label), nullptr);
    return size_label->state.file.get();
}

void korvel_size_label_set_file(KorvelSizeLabel* size_label, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_SIZE_LABEL(size_label));
    g_return_if_fail(file == NULL || KORVEL_IS_FILE(file));
    auto& state = size_label->state;
    if (state.file == file)
        return;
    state.file_changed.disconnect();
    state.file = retain(file);
    if (file)
        state.file_changed = connect_signal(file, "changed", refresh, size_label);
    refresh(size_label);
    g_object_notify(G_OBJECT(size_label), "file");
}

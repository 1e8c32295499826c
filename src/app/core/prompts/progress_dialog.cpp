#include "app/core/prompts/progress_dialog.h"

#include "app/core/prompts/job_dialogs.h"
#include "app/core/prompts/remaining_time.h"
#include "app/core/prompts/replace_dialog.h"
#include "app/core/toolkit.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "widgets/binding.h"

#include <array>

struct KorvelProgressDialog {
    GtkDialog parent;

    struct State {
        Ref<KorvelVfsJob> job;
        std::array<Connection, 6> job_handlers;
        KorvelRemainingTime remaining_time;
        GtkWidget* progress_bar = nullptr;
        GtkWidget* message_label = nullptr;
    } state;
};

struct KorvelProgressDialogClass {
    GtkDialogClass parent;
};

DEFINE_TYPE(KorvelProgressDialog, korvel_progress_dialog, GTK_TYPE_DIALOG)

// Shows the dialog and waits until it is on the screen, so that what it shows next stands over it. The
// parent for that: the dialog, or none when it was destroyed meanwhile.
static gpointer show_at_once(KorvelProgressDialog* dialog)
{
    const WeakRef<KorvelProgressDialog> watched(dialog);
    gtk_widget_show_now(GTK_WIDGET(dialog));
    if (!watched)
        return nullptr;
    gtk_window_present(GTK_WINDOW(dialog));
    return dialog;
}

static KorvelVfsJobResponse on_ask(KorvelProgressDialog* dialog, const char* message,
                                   KorvelVfsJobResponse choices)
{
    const Ref<KorvelProgressDialog> alive = retain(dialog);
    return korvel_dialogs_show_job_ask(show_at_once(dialog), message, choices);
}

static KorvelVfsJobResponse on_ask_replace(KorvelProgressDialog* dialog, KorvelVfsInfo* source_info,
                                           KorvelVfsInfo* target_info)
{
    const Ref<KorvelProgressDialog> alive = retain(dialog);
    return korvel_dialogs_show_job_ask_replace(show_at_once(dialog), source_info, target_info);
}

static void on_error(KorvelProgressDialog* dialog, const GError* error)
{
    const Ref<KorvelProgressDialog> alive = retain(dialog);
    korvel_dialogs_show_job_error(show_at_once(dialog), error);
}

static void on_finished(KorvelProgressDialog* dialog)
{
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
}

static void on_info_message(KorvelProgressDialog* dialog, const char* message)
{
    gtk_label_set_text(GTK_LABEL(dialog->state.message_label), message);
}

static void on_percent(KorvelProgressDialog* dialog, double percent)
{
    auto& state = dialog->state;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(state.progress_bar),
                                  std::clamp(percent / 100.0, 0.0, 1.0));
    if (const std::optional<std::string> text = state.remaining_time.update(g_get_real_time(), percent))
        gtk_progress_bar_set_text(GTK_PROGRESS_BAR(state.progress_bar), text->c_str());
}

KorvelVfsJob* korvel_progress_dialog_get_job(KorvelProgressDialog* dialog)
{
    g_return_val_if_fail(KORVEL_IS_PROGRESS_DIALOG(dialog), nullptr);
    return dialog->state.job.get();
}

void korvel_progress_dialog_set_job(KorvelProgressDialog* dialog, KorvelVfsJob* job)
{
    g_return_if_fail(KORVEL_IS_PROGRESS_DIALOG(dialog));
    g_return_if_fail(job == NULL || KORVEL_VFS_IS_JOB(job));
    auto& state = dialog->state;
    state.job_handlers = {};
    state.job = retain(job);
    if (job) {
        state.job_handlers = {
            connect_signal(job, "ask", on_ask, dialog),
            connect_signal(job, "ask-replace", on_ask_replace, dialog),
            connect_signal(job, "error", on_error, dialog),
            connect_signal(job, "finished", on_finished, dialog),
            connect_signal(job, "info-message", on_info_message, dialog),
            connect_signal(job, "percent", on_percent, dialog),
        };
    }
    g_object_notify(G_OBJECT(dialog), "job");
}

// Whether a response declines, and so ends the job.
static bool cancels(gint response)
{
    switch (response) {
    case GTK_RESPONSE_NO:
    case GTK_RESPONSE_CLOSE:
    case GTK_RESPONSE_CANCEL:
    case GTK_RESPONSE_DELETE_EVENT:
    case GTK_RESPONSE_REJECT:
    case GTK_RESPONSE_NONE:
        return true;
    default:
        return false;
    }
}

static void korvel_progress_dialog_response(GtkDialog* dialog, gint response)
{
    KorvelVfsJob* job = KORVEL_PROGRESS_DIALOG(dialog)->state.job.get();
    if (job && cancels(response))
        korvel_vfs_job_cancel(job);
    if (auto chained = GTK_DIALOG_CLASS(parent_class<KorvelProgressDialog>)->response)
        chained(dialog, response);
}

static void korvel_progress_dialog_dispose(GObject* object)
{
    // The job runs on until it notices that it was cancelled.
    auto& state = KORVEL_PROGRESS_DIALOG(object)->state;
    state.job_handlers = {};
    state.job.reset();
    G_OBJECT_CLASS(parent_class<KorvelProgressDialog>)->dispose(object);
}

static void korvel_progress_dialog_class_init(KorvelProgressDialogClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_progress_dialog_dispose;
    GTK_DIALOG_CLASS(klass)->response = korvel_progress_dialog_response;
    install_properties<KorvelProgressDialog>(
        klass, {property<korvel_progress_dialog_get_job, korvel_progress_dialog_set_job>(
                   g_param_spec_object("job", "job", "job", KORVEL_VFS_TYPE_JOB,
                                       GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)))});
}

static void korvel_progress_dialog_init(KorvelProgressDialog* dialog)
{
    auto& state = dialog->state;
    state.remaining_time = KorvelRemainingTime(g_get_real_time());
    gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 350, -1);
    gtk_window_set_title(GTK_WINDOW(dialog), "");

    GtkTable* table = GTK_TABLE(gtk_table_new(3, 3, false));
    gtk_container_set_border_width(GTK_CONTAINER(table), 6);
    gtk_table_set_row_spacings(table, 6);
    gtk_table_set_col_spacings(table, 5);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), GTK_WIDGET(table), true, true, 0);

    const auto fill = GtkAttachOptions(GTK_EXPAND | GTK_FILL);
    GtkWidget* image = gtk_image_new_from_icon_name(nullptr, GTK_ICON_SIZE_BUTTON);
    gtk_table_attach(table, image, 0, 1, 0, 1, GTK_FILL, GTK_FILL, 0, 6);
    GtkWidget* title = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(title), 0.0f, 0.5f);
    gtk_label_set_attributes(GTK_LABEL(title), korvel_pango_attr_list_big());
    gtk_table_attach(table, title, 1, 2, 0, 1, fill, GTK_FILL, 0, 6);

    state.message_label = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(state.message_label), 0.0f, 0.5f);
    gtk_label_set_ellipsize(GTK_LABEL(state.message_label), PANGO_ELLIPSIZE_START);
    gtk_table_attach(table, state.message_label, 0, 2, 1, 2, fill, GTK_FILL, 0, 0);

    state.progress_bar = gtk_progress_bar_new();
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(state.progress_bar), " ");
    gtk_table_attach(table, state.progress_bar, 0, 2, 2, 3, fill, GTK_FILL, 0, 0);
    gtk_widget_show_all(GTK_WIDGET(table));

    vek_binding_new(dialog, "icon-name", image, "icon-name");
    vek_binding_new(dialog, "title", title, "label");
}

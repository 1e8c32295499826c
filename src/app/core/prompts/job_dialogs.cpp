#include "app/core/prompts/job_dialogs.h"

#include "app/core/toolkit.h"
#include "base/i18n.h"

#include <gtk/gtk.h>

namespace {

struct Choice {
    KorvelVfsJobResponse response;
    const char* label;
};

// In the order of the buttons; the last one offered is the default.
constexpr Choice choices_in_order[] = {
    {KORVEL_VFS_JOB_RESPONSE_CANCEL, N_("_Cancel")},      {KORVEL_VFS_JOB_RESPONSE_NO_ALL, N_("N_o to all")},
    {KORVEL_VFS_JOB_RESPONSE_RETRY, N_("_Retry")},        {KORVEL_VFS_JOB_RESPONSE_NO, N_("_No")},
    {KORVEL_VFS_JOB_RESPONSE_YES_ALL, N_("Yes to _all")}, {KORVEL_VFS_JOB_RESPONSE_YES, N_("_Yes")},
};

} // namespace

static std::string_view skip_blanks(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t\n");
    return start == text.npos ? std::string_view() : text.substr(start);
}

KorvelDialogTexts korvel_dialogs_split_question(std::string_view question)
{
    if (const size_t colon = question.find(": "); colon != question.npos)
        return {std::string(question.substr(0, colon)) + ".",
                std::string(skip_blanks(question.substr(colon + 2)))};
    if (const size_t blank_line = question.find("\n\n"); blank_line != question.npos)
        return {std::string(question.substr(0, blank_line)),
                std::string(skip_blanks(question.substr(blank_line + 2)))};
    return {std::string(question), std::nullopt};
}

KorvelDialogTexts korvel_dialogs_split_error(std::string_view message)
{
    const size_t colon = message.find(": ");
    if (colon == message.npos || colon == 0)
        return {std::string(message), std::nullopt};
    std::string secondary(skip_blanks(message.substr(colon + 2)));
    if (!secondary.ends_with('.'))
        secondary += ".";
    return {std::string(message.substr(0, colon)) + ".", std::move(secondary)};
}

static GtkWidget* new_message_dialog(gpointer parent, GtkMessageType type, GtkButtonsType buttons,
                                     const KorvelDialogTexts& texts)
{
    GtkWindow* toplevel = nullptr;
    GdkScreen* screen = korvel_util_parse_parent(parent, &toplevel);
    GtkWidget* dialog =
        gtk_message_dialog_new(toplevel, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               type, buttons, "%s", texts.primary.c_str());
    if (!toplevel)
        gtk_window_set_screen(GTK_WINDOW(dialog), screen);
    if (texts.secondary)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", texts.secondary->c_str());
    return dialog;
}

KorvelVfsJobResponse korvel_dialogs_show_job_ask(gpointer parent, const char* question,
                                                 KorvelVfsJobResponse choices)
{
    g_return_val_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent),
                         KORVEL_VFS_JOB_RESPONSE_CANCEL);
    g_return_val_if_fail(question != NULL, KORVEL_VFS_JOB_RESPONSE_CANCEL);

    GtkWidget* dialog = new_message_dialog(parent, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                           korvel_dialogs_split_question(question));
    for (const Choice& choice : choices_in_order) {
        if (!(choices & choice.response))
            continue;
        // Cancel answers as the toolkit's cancel, so that Escape gives it too.
        const gint response =
            choice.response == KORVEL_VFS_JOB_RESPONSE_CANCEL ? GTK_RESPONSE_CANCEL : gint(choice.response);
        GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), _(choice.label), response);
        gtk_widget_set_can_default(button, true);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), response);
    }
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response > 0 ? KorvelVfsJobResponse(response) : KORVEL_VFS_JOB_RESPONSE_CANCEL;
}

void korvel_dialogs_show_job_error(gpointer parent, const GError* error)
{
    g_return_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent));
    g_return_if_fail(error != NULL);
    GtkWidget* dialog = new_message_dialog(parent, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE,
                                           korvel_dialogs_split_error(error->message));
    gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

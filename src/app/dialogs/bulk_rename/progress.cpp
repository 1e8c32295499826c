#include "app/dialogs/bulk_rename/progress.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/source.h"

#include <algorithm>
#include <deque>

struct KorvelRenamerProgress {
    GtkAlignment parent;

    struct State {
        GtkWidget* bar = nullptr;
        // Each renamed pair holds the name that its file had before, in the order of renaming.
        std::vector<KorvelRenamerPair> renamed;
        std::deque<KorvelRenamerPair> pending;
        bool reverting = false;
        Source rename;
        Owned<GMainLoop, g_main_loop_unref> loop;
    } state;
};

struct KorvelRenamerProgressClass {
    GtkAlignmentClass parent;
};

DEFINE_TYPE(KorvelRenamerProgress, korvel_renamer_progress, GTK_TYPE_ALIGNMENT)

constexpr int rename_priority = G_PRIORITY_DEFAULT_IDLE + 100;

static void quit(KorvelRenamerProgress* progress)
{
    if (GMainLoop* loop = progress->state.loop.get(); loop && g_main_loop_is_running(loop))
        g_main_loop_quit(loop);
}

static bool running(KorvelRenamerProgress* progress)
{
    GMainLoop* loop = progress->state.loop.get();
    return loop && g_main_loop_is_running(loop);
}

static void show_position(KorvelRenamerProgress* progress)
{
    const auto& state = progress->state;
    const std::size_t current = state.renamed.size() + 1;
    const std::size_t total = current + state.pending.size();
    const std::string text = std::to_string(current) + "/" + std::to_string(total);
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(state.bar), text.c_str());
    gtk_progress_bar_set_fraction(
        GTK_PROGRESS_BAR(state.bar),
        std::clamp(double(current) / double(std::max<std::size_t>(total, 1)), 0.0, 1.0));
}

enum class Answer { skip, revert, stop };

static Answer ask(KorvelRenamerProgress* progress, const std::string& old_name, const std::string& new_name,
                  const GError* error)
{
    const auto& state = progress->state;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(progress));
    GtkWidget* dialog = gtk_message_dialog_new(
        GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
        GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_ERROR,
        GTK_BUTTONS_NONE, _("Failed to rename \"%s\" to \"%s\"."), old_name.c_str(), new_name.c_str());
    if (!state.reverting && !state.renamed.empty()) {
        gtk_message_dialog_format_secondary_text(
            GTK_MESSAGE_DIALOG(dialog), "%s",
            _("You can either choose to skip this file and continue to rename the remaining files, or revert "
              "the previously renamed files to their previous names, or cancel the operation without "
              "reverting previous changes."));
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                               _("_Revert Changes"), GTK_RESPONSE_REJECT, _("_Skip This File"),
                               GTK_RESPONSE_ACCEPT, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    } else if (!state.pending.empty()) {
        gtk_message_dialog_format_secondary_text(
            GTK_MESSAGE_DIALOG(dialog), "%s",
            _("Do you want to skip this file and continue to rename the remaining files?"));
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                               _("_Skip This File"), GTK_RESPONSE_ACCEPT, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    } else {
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s.", error->message);
        gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
    }
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (response == GTK_RESPONSE_ACCEPT)
        return Answer::skip;
    return response == GTK_RESPONSE_REJECT ? Answer::revert : Answer::stop;
}

// The files renamed so far get their old names back, the last renamed first, so that a chain of renames
// (b to a, then c to b) comes undone.
static void revert(KorvelRenamerProgress* progress)
{
    auto& state = progress->state;
    state.reverting = true;
    state.pending.assign(std::make_move_iterator(state.renamed.rbegin()),
                         std::make_move_iterator(state.renamed.rend()));
    state.renamed.clear();
}

static bool rename_next(KorvelRenamerProgress* progress)
{
    auto& state = progress->state;
    if (state.pending.empty()) {
        quit(progress);
        return false;
    }
    KorvelRenamerPair pair = std::move(state.pending.front());
    state.pending.pop_front();
    show_position(progress);

    std::string old_name = korvel_file_get_display_name(pair.file.get());
    if (Error error; korvel_file_rename(pair.file.get(), pair.name.c_str(), error.out())) {
        pair.name = std::move(old_name);
        state.renamed.push_back(std::move(pair));
    } else {
        const Ref<GtkWidget> alive = retain(GTK_WIDGET(progress));
        const Answer answer = ask(progress, old_name, pair.name, error.get());
        if (!running(progress))
            return false;
        if (answer == Answer::revert)
            revert(progress);
        else if (answer == Answer::stop)
            state.pending.clear();
    }
    if (!state.pending.empty())
        return true;
    quit(progress);
    return false;
}

void korvel_renamer_progress_run(KorvelRenamerProgress* progress, std::span<const KorvelRenamerPair> pairs)
{
    g_return_if_fail(KORVEL_IS_RENAMER_PROGRESS(progress));
    auto& state = progress->state;
    if (state.rename.pending() || state.loop)
        return;
    const Ref<GtkWidget> alive = retain(GTK_WIDGET(progress));
    state.reverting = false;
    state.renamed.clear();
    state.pending.assign(pairs.begin(), pairs.end());
    state.rename = Source::idle([progress] { return rename_next(progress); }, rename_priority);
    state.loop.reset(g_main_loop_new(nullptr, FALSE));
    g_main_loop_run(state.loop.get());

    state.rename.cancel();
    state.loop.reset();
    state.renamed.clear();
    state.pending.clear();
}

void korvel_renamer_progress_cancel(KorvelRenamerProgress* progress)
{
    g_return_if_fail(KORVEL_IS_RENAMER_PROGRESS(progress));
    quit(progress);
}

bool korvel_renamer_progress_is_renaming(KorvelRenamerProgress* progress)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_PROGRESS(progress), false);
    return progress->state.loop != nullptr;
}

static void korvel_renamer_progress_destroy(GtkObject* object)
{
    quit(KORVEL_RENAMER_PROGRESS(object));
    GTK_OBJECT_CLASS(parent_class<KorvelRenamerProgress>)->destroy(object);
}

static void korvel_renamer_progress_class_init(KorvelRenamerProgressClass* klass)
{
    GTK_OBJECT_CLASS(klass)->destroy = korvel_renamer_progress_destroy;
}

static void korvel_renamer_progress_init(KorvelRenamerProgress* progress)
{
    gtk_alignment_set(GTK_ALIGNMENT(progress), 0.5, 0.5, 1.0, 0.0);
    progress->state.bar = gtk_progress_bar_new();
    gtk_container_add(GTK_CONTAINER(progress), progress->state.bar);
    gtk_widget_show(progress->state.bar);
}

GtkWidget* korvel_renamer_progress_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_RENAMER_PROGRESS, nullptr));
}

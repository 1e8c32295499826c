// The dialogs that answer a running job's questions and show its errors, while the job's worker waits for
// the answer. Main thread only; each runs a nested main loop.
#pragma once

#include "vfs/files/enums.h"

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

// A message as the two texts of a message dialog.
struct KorvelDialogTexts {
    std::string primary;
    std::optional<std::string> secondary;

    bool operator==(const KorvelDialogTexts&) const = default;
};

// A question: what comes before the first ": " (with a full stop) above what follows it, else what comes
// before the first blank line above what follows it, else the whole question.
KorvelDialogTexts korvel_dialogs_split_question(std::string_view question);
// An error's message: what comes before the first ": " that does not open it above what follows it, each
// ending with a full stop; else the whole message.
KorvelDialogTexts korvel_dialogs_split_error(std::string_view message);

// Offers a button for each of the choices and returns the one that was clicked, or cancel when the dialog
// was closed.
KorvelVfsJobResponse korvel_dialogs_show_job_ask(gpointer parent, const char* question,
                                                 KorvelVfsJobResponse choices);
void korvel_dialogs_show_job_error(gpointer parent, const GError* error);

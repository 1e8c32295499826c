// The estimate of how long a job still needs, from how long it has run and how far it has come. Plain
// values: any thread.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

// "(30 seconds remaining)", "(2 minutes remaining)" or "(3 hours remaining)" for a job that has run the
// whole seconds `elapsed` and done `percent` of its work; " " while nothing can be told, as at 0 %.
std::string korvel_remaining_time_text(gint64 elapsed, double percent);

// The text of a progress bar, which changes at most once in each second of the clock.
class KorvelRemainingTime {
public:
    // Times in microseconds since the epoch.
    explicit KorvelRemainingTime(gint64 start = 0) : start_(start) {}

    // The new text, or none while the second of the last change lasts.
    std::optional<std::string> update(gint64 now, double percent);

private:
    gint64 start_;
    // The second of the last change.
    std::optional<gint64> updated_;
};

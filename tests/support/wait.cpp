#include "support/wait.h"

#include "base/source.h"

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    // What another process or thread does need not wake the loop, so the condition is polled as well.
    const Source poll = Source::timeout(
        5, [] { return true; }, G_MAXINT);
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

void run_pending()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

/*
 * Every 10 milliseconds, a timer looks for an active toplevel window not seen before and hands it
 * to the next action in the queue.
 */
#include "support/dialog_script.h"

#include "base/list.h"
#include "support/display.h"

#include <algorithm>

DialogScript::DialogScript(std::deque<Action> actions) : actions_(std::move(actions))
{
    for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels()))
        seen_.emplace_back(window);
    poll_ = Source::timeout(10, [this] { return act(); });
}

bool DialogScript::act()
{
    for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels())) {
        const bool seen = std::ranges::any_of(seen_, [&](const auto& old) { return old.get() == window; });
        if (seen || !gtk_window_is_active(window))
            continue;
        // Recorded before the action runs, so a dialog still open at a later tick does not use up
        // another action.
        seen_.emplace_back(window);
        settle();
        const Action action = std::move(actions_.front());
        actions_.pop_front();
        action(window);
        break;
    }
    return !actions_.empty();
}

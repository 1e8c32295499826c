// Works the dialogs that a call under test shows and runs in main loops of their own.
#pragma once

#include "base/source.h"
#include "base/weak_ref.h"

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <vector>

// Acts on the windows that take the focus next, one action each, from within the loops that they run.
class DialogScript {
public:
    using Action = std::function<void(GtkWindow* dialog)>;

    explicit DialogScript(std::deque<Action> actions);

    // Whether every action has been taken.
    bool done() const { return actions_.empty(); }

private:
    bool act();

    std::deque<Action> actions_;
    // The windows up before, and those acted on; weakly, so that a new window that takes the address of
    // one that has gone still counts as new.
    std::vector<WeakRef<GtkWindow>> seen_;
    Source poll_;
};

// The interface of the two panes a window can show beside its folder view: the shortcuts and the folder tree.
// A side pane is a widget and a component; the window tells it whether hidden folders are shown. Main thread
// only.
//
// Property: "show-hidden" (boolean, false).
#pragma once

#include "app/core/model/component.h"

#define KORVEL_TYPE_SIDE_PANE (korvel_side_pane_get_type())
DECLARE_TYPE(KorvelSidePane, korvel_side_pane, KORVEL, SIDE_PANE)

struct KorvelSidePaneInterface {
    GTypeInterface parent;

    gboolean (*get_show_hidden)(KorvelSidePane* side_pane);
    void (*set_show_hidden)(KorvelSidePane* side_pane, gboolean show_hidden);
};

bool korvel_side_pane_get_show_hidden(KorvelSidePane* side_pane);
void korvel_side_pane_set_show_hidden(KorvelSidePane* side_pane, bool show_hidden);

// Frames a pane that is a scrolled window as both panes are: no adjustments of its own, a sunken shadow and a
// vertical scroll bar where needed; `horizontal` says when a horizontal one shows.
void korvel_side_pane_set_up_scrolling(GtkScrolledWindow* window, GtkPolicyType horizontal);

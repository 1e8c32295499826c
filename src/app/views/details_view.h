// The detailed list: the folder as rows of a tree with up to ten columns, whose order, visibility and
// widths the shared KorvelColumnModel keeps. Main thread only.
//
// Property "fixed-columns" (boolean, false): columns keep the widths the user gave them instead of growing
// to fit their texts; bound from the preference "last-details-view-fixed-columns".
#pragma once

#include "app/views/standard_view.h"

#define KORVEL_TYPE_DETAILS_VIEW (korvel_details_view_get_type())
DECLARE_TYPE(KorvelDetailsView, korvel_details_view, KORVEL, DETAILS_VIEW)

// The column of the tree that shows a list column; borrowed.
GtkTreeViewColumn* korvel_details_view_get_column(KorvelDetailsView* view, KorvelColumn column);

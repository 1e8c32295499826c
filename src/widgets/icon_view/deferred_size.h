// What a cell renderer offers whose size is costly to find, so that a view that measures many rows at once
// can gather the work and have it done together: the view sets each row's cell data and asks for the size
// as usual, and the renderer answers for all the rows at the end. The answers are exactly what
// gtk_cell_renderer_get_size without a cell area would have said at each request, fixed sizes included.
// Main thread only; where the renderer does the work is its own affair.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#include <vector>

#define VEK_TYPE_DEFERRED_SIZE (vek_deferred_size_get_type())
DECLARE_TYPE(VekDeferredSize, vek_deferred_size, VEK, DEFERRED_SIZE)

struct VekCellSize {
    int width = 0;
    int height = 0;

    bool operator==(const VekCellSize&) const = default;
};

struct VekDeferredSizeInterface {
    GTypeInterface parent;

    // Starts gathering for the widget, forgetting what an unfinished batch gathered.
    void (*begin)(VekDeferredSize* cell, GtkWidget* widget);
    // Notes the size of the current cell data.
    void (*request)(VekDeferredSize* cell, GtkWidget* widget);
    // The sizes of the requests since begin, in their order; the batch ends.
    std::vector<VekCellSize> (*finish)(VekDeferredSize* cell, GtkWidget* widget);
};

void vek_deferred_size_begin(VekDeferredSize* cell, GtkWidget* widget);
void vek_deferred_size_request(VekDeferredSize* cell, GtkWidget* widget);
std::vector<VekCellSize> vek_deferred_size_finish(VekDeferredSize* cell, GtkWidget* widget);

// A container that lays its children out in rows of equal cells, left to right, and starts a new row when
// the next cell would not fit. Each cell is as large as the largest visible child; the table asks for the
// height that its rows need at the width it was last given. Main thread only.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

#include <vector>

#define VEK_TYPE_WRAP_TABLE (vek_wrap_table_get_type())
DECLARE_TYPE(VekWrapTable, vek_wrap_table, VEK, WRAP_TABLE)

GtkWidget* vek_wrap_table_new(gboolean homogeneous);

guint vek_wrap_table_get_col_spacing(VekWrapTable* table);
void vek_wrap_table_set_col_spacing(VekWrapTable* table, guint col_spacing);
guint vek_wrap_table_get_row_spacing(VekWrapTable* table);
void vek_wrap_table_set_row_spacing(VekWrapTable* table, guint row_spacing);
// Whether every child gets the whole cell rather than its own requested size.
gboolean vek_wrap_table_get_homogeneous(VekWrapTable* table);
void vek_wrap_table_set_homogeneous(VekWrapTable* table, gboolean homogeneous);

// How many cells of `max_child_size`, `spacing` apart, fit into `size`: at least one.
int vek_wrap_table_get_num_fitting(int size, int spacing, int max_child_size);

// The arithmetic of a table's layout, apart from any widget.
struct VekWrapTableGrid {
    int cell_width;
    int cell_height;
    int col_spacing;
    int row_spacing;
    int border_width;

    // The cells per row in a table of this width.
    int columns(int width) const;
    // The height that `count` cells need in a table of this width.
    int height(int width, int count) const;
    // The top left corner of each of `count` cells in a table of this width, relative to the table's own.
    std::vector<GdkPoint> cells(int width, int count) const;
};

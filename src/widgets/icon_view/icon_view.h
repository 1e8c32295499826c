// An icon grid: the rows of a flat tree model as items laid out in rows or in columns, each drawn by cell
// renderers. The view makes a pixbuf and a text cell from its column properties, or draws whatever cells are
// packed through GtkCellLayout. It selects, edits, drags, drops and searches its items, and stays quick with
// a hundred thousand of them. Main thread only.
//
// Paths are the model's; a returned path or list is the caller's to free. The view holds a reference to its
// model and to each of its cells.
#pragma once

#include "base/object.h"

#include <gtk/gtk.h>

enum VekIconViewLayoutMode {
    VEK_ICON_VIEW_LAYOUT_ROWS,
    VEK_ICON_VIEW_LAYOUT_COLS,
};

// Where a drop goes, relative to the item under the pointer.
enum VekIconViewDropPosition {
    VEK_ICON_VIEW_NO_DROP,
    VEK_ICON_VIEW_DROP_INTO,
    VEK_ICON_VIEW_DROP_LEFT,
    VEK_ICON_VIEW_DROP_RIGHT,
    VEK_ICON_VIEW_DROP_ABOVE,
    VEK_ICON_VIEW_DROP_BELOW,
};

enum VekMountPointFlags {
    VEK_MOUNT_POINT_READ_ONLY = 1 << 0,
};

GType vek_icon_view_layout_mode_get_type();
GType vek_icon_view_drop_position_get_type();
GType vek_mount_point_flags_get_type();
#define VEK_TYPE_ICON_VIEW_LAYOUT_MODE (vek_icon_view_layout_mode_get_type())
#define VEK_TYPE_ICON_VIEW_DROP_POSITION (vek_icon_view_drop_position_get_type())
#define VEK_TYPE_MOUNT_POINT_FLAGS (vek_mount_point_flags_get_type())

#define VEK_TYPE_ICON_VIEW (vek_icon_view_get_type())
DECLARE_TYPE(VekIconView, vek_icon_view, VEK, ICON_VIEW)

// Each slot is the class handler of the signal of the same name.
struct VekIconViewClass {
    GtkContainerClass parent;

    void (*set_scroll_adjustments)(VekIconView* icon_view, GtkAdjustment* hadjustment,
                                   GtkAdjustment* vadjustment);
    void (*item_activated)(VekIconView* icon_view, GtkTreePath* path);
    void (*selection_changed)(VekIconView* icon_view);
    void (*select_all)(VekIconView* icon_view);
    void (*unselect_all)(VekIconView* icon_view);
    void (*select_cursor_item)(VekIconView* icon_view);
    void (*toggle_cursor_item)(VekIconView* icon_view);
    gboolean (*move_cursor)(VekIconView* icon_view, GtkMovementStep step, gint count);
    gboolean (*activate_cursor_item)(VekIconView* icon_view);
    gboolean (*start_interactive_search)(VekIconView* icon_view);
};

using VekIconViewForeachFunc = void (*)(VekIconView* icon_view, GtkTreePath* path, gpointer data);
// Returns false for a match.
using VekIconViewSearchEqualFunc = gboolean (*)(GtkTreeModel* model, gint column, const gchar* key,
                                                GtkTreeIter* iter, gpointer data);
using VekIconViewSearchPositionFunc = void (*)(VekIconView* icon_view, GtkWidget* search_dialog,
                                               gpointer data);

GtkWidget* vek_icon_view_new();
GtkWidget* vek_icon_view_new_with_model(GtkTreeModel* model);

// The model must be a list; the columns that are set must hold the right types.
GtkTreeModel* vek_icon_view_get_model(VekIconView* icon_view);
void vek_icon_view_set_model(VekIconView* icon_view, GtkTreeModel* model);

// -1 unsets a column. Text and markup columns hold strings, the pixbuf column pixbufs.
gint vek_icon_view_get_text_column(VekIconView* icon_view);
void vek_icon_view_set_text_column(VekIconView* icon_view, gint column);
gint vek_icon_view_get_markup_column(VekIconView* icon_view);
void vek_icon_view_set_markup_column(VekIconView* icon_view, gint column);
gint vek_icon_view_get_pixbuf_column(VekIconView* icon_view);
void vek_icon_view_set_pixbuf_column(VekIconView* icon_view, gint column);

VekIconViewLayoutMode vek_icon_view_get_layout_mode(VekIconView* icon_view);
void vek_icon_view_set_layout_mode(VekIconView* icon_view, VekIconViewLayoutMode layout_mode);
GtkOrientation vek_icon_view_get_orientation(VekIconView* icon_view);
void vek_icon_view_set_orientation(VekIconView* icon_view, GtkOrientation orientation);
gint vek_icon_view_get_columns(VekIconView* icon_view);
void vek_icon_view_set_columns(VekIconView* icon_view, gint columns);
gint vek_icon_view_get_item_width(VekIconView* icon_view);
void vek_icon_view_set_item_width(VekIconView* icon_view, gint item_width);
gint vek_icon_view_get_spacing(VekIconView* icon_view);
void vek_icon_view_set_spacing(VekIconView* icon_view, gint spacing);
gint vek_icon_view_get_row_spacing(VekIconView* icon_view);
void vek_icon_view_set_row_spacing(VekIconView* icon_view, gint row_spacing);
gint vek_icon_view_get_column_spacing(VekIconView* icon_view);
void vek_icon_view_set_column_spacing(VekIconView* icon_view, gint column_spacing);
gint vek_icon_view_get_margin(VekIconView* icon_view);
void vek_icon_view_set_margin(VekIconView* icon_view, gint margin);

// Measures every item again: for when what the cells show has changed in size.
void vek_icon_view_reset_item_sizes(VekIconView* icon_view);

// Widget coordinates are those of the view's allocation; item coordinates those of the scrolled grid.
void vek_icon_view_widget_to_icon_coords(VekIconView* icon_view, gint wx, gint wy, gint* ix, gint* iy);
void vek_icon_view_icon_to_widget_coords(VekIconView* icon_view, gint ix, gint iy, gint* wx, gint* wy);
// Takes widget coordinates.
GtkTreePath* vek_icon_view_get_path_at_pos(VekIconView* icon_view, gint x, gint y);
// Takes item coordinates, as button events carry them.
gboolean vek_icon_view_get_item_at_pos(VekIconView* icon_view, gint x, gint y, GtkTreePath** path,
                                       GtkCellRenderer** cell);
gboolean vek_icon_view_get_visible_range(VekIconView* icon_view, GtkTreePath** start_path,
                                         GtkTreePath** end_path);
void vek_icon_view_scroll_to_path(VekIconView* icon_view, GtkTreePath* path, gboolean use_align,
                                  gfloat row_align, gfloat col_align);

GtkSelectionMode vek_icon_view_get_selection_mode(VekIconView* icon_view);
void vek_icon_view_set_selection_mode(VekIconView* icon_view, GtkSelectionMode mode);
void vek_icon_view_select_path(VekIconView* icon_view, GtkTreePath* path);
void vek_icon_view_unselect_path(VekIconView* icon_view, GtkTreePath* path);
gboolean vek_icon_view_path_is_selected(VekIconView* icon_view, GtkTreePath* path);
// The selected paths in model order.
GList* vek_icon_view_get_selected_items(VekIconView* icon_view);
// The path handed to `func` is only lent for the call.
void vek_icon_view_selected_foreach(VekIconView* icon_view, VekIconViewForeachFunc func, gpointer data);
void vek_icon_view_select_all(VekIconView* icon_view);
void vek_icon_view_unselect_all(VekIconView* icon_view);
void vek_icon_view_item_activated(VekIconView* icon_view, GtkTreePath* path);

gboolean vek_icon_view_get_cursor(VekIconView* icon_view, GtkTreePath** path, GtkCellRenderer** cell);
void vek_icon_view_set_cursor(VekIconView* icon_view, GtkTreePath* path, GtkCellRenderer* cell,
                              gboolean start_editing);

gboolean vek_icon_view_get_single_click(VekIconView* icon_view);
void vek_icon_view_set_single_click(VekIconView* icon_view, gboolean single_click);
// Milliseconds after which the item under the pointer is selected in single click mode; 0 never.
guint vek_icon_view_get_single_click_timeout(VekIconView* icon_view);
void vek_icon_view_set_single_click_timeout(VekIconView* icon_view, guint single_click_timeout);

// Drags and drops of the model's own rows.
void vek_icon_view_enable_model_drag_source(VekIconView* icon_view, GdkModifierType start_button_mask,
                                            const GtkTargetEntry* targets, gint n_targets,
                                            GdkDragAction actions);
void vek_icon_view_enable_model_drag_dest(VekIconView* icon_view, const GtkTargetEntry* targets,
                                          gint n_targets, GdkDragAction actions);
void vek_icon_view_unset_model_drag_source(VekIconView* icon_view);
void vek_icon_view_unset_model_drag_dest(VekIconView* icon_view);
gboolean vek_icon_view_get_reorderable(VekIconView* icon_view);
void vek_icon_view_set_reorderable(VekIconView* icon_view, gboolean reorderable);
void vek_icon_view_set_drag_dest_item(VekIconView* icon_view, GtkTreePath* path, VekIconViewDropPosition pos);
void vek_icon_view_get_drag_dest_item(VekIconView* icon_view, GtkTreePath** path,
                                      VekIconViewDropPosition* pos);
// Takes widget coordinates.
gboolean vek_icon_view_get_dest_item_at_pos(VekIconView* icon_view, gint drag_x, gint drag_y,
                                            GtkTreePath** path, VekIconViewDropPosition* pos);
// A new pixmap of the item as a drag shows it, or null.
GdkPixmap* vek_icon_view_create_drag_icon(VekIconView* icon_view, GtkTreePath* path);

gboolean vek_icon_view_get_enable_search(VekIconView* icon_view);
void vek_icon_view_set_enable_search(VekIconView* icon_view, gboolean enable_search);
gint vek_icon_view_get_search_column(VekIconView* icon_view);
void vek_icon_view_set_search_column(VekIconView* icon_view, gint search_column);
VekIconViewSearchEqualFunc vek_icon_view_get_search_equal_func(VekIconView* icon_view);
// Null restores the prefix match.
void vek_icon_view_set_search_equal_func(VekIconView* icon_view, VekIconViewSearchEqualFunc search_equal_func,
                                         gpointer search_equal_data, GDestroyNotify search_equal_destroy);
VekIconViewSearchPositionFunc vek_icon_view_get_search_position_func(VekIconView* icon_view);
// Null restores the placement below the view.
void vek_icon_view_set_search_position_func(VekIconView* icon_view,
                                            VekIconViewSearchPositionFunc search_position_func,
                                            gpointer search_position_data,
                                            GDestroyNotify search_position_destroy);

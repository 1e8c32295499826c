// The one place through which the widget library reads and writes the toolkit's state and draws.
// Most of these are the toolkit's own functions under another name.
#pragma once

#include "base/owned.h"

#include <gtk/gtk.h>

// Widgets

inline constexpr auto& compat_gtk_widget_get_state = gtk_widget_get_state;
// Each of these is a reference to the toolkit's function itself, so it has the same signature, can
// be passed as a callback and adds no call. This one is true only while the widget really receives
// the keyboard input, not when it is merely its window's focus widget.
inline constexpr auto& compat_gtk_widget_has_focus = gtk_widget_has_focus;
inline constexpr auto& compat_gtk_widget_get_mapped = gtk_widget_get_mapped;
inline constexpr auto& compat_gtk_widget_get_visible = gtk_widget_get_visible;
inline constexpr auto& compat_gtk_widget_get_realized = gtk_widget_get_realized;
// Call it while the widget is being initialised, before it is realized: it decides whether the
// widget has a window of its own.
inline constexpr auto& compat_gtk_widget_set_has_window = gtk_widget_set_has_window;
// Sets the flag only and creates no window; it is meant for a widget's own realize and unrealize
// handlers.
inline constexpr auto& compat_gtk_widget_set_realized = gtk_widget_set_realized;
inline constexpr auto& compat_gtk_widget_set_can_focus = gtk_widget_set_can_focus;
inline constexpr auto& compat_gtk_widget_is_toplevel = gtk_widget_is_toplevel;
// The widget's own flag alone; the next one also requires all its ancestors to be sensitive, which
// is what decides how it should look.
inline constexpr auto& compat_gtk_widget_get_sensitive = gtk_widget_get_sensitive;
inline constexpr auto& compat_gtk_widget_is_sensitive = gtk_widget_is_sensitive;
// The style belongs to the widget and can be replaced when the theme changes, so fetch it again
// rather than keep it.
inline constexpr auto& compat_gtk_widget_get_style = gtk_widget_get_style;
inline constexpr auto& compat_gtk_widget_get_window = gtk_widget_get_window;
// The widget takes over the caller's reference to the window.
inline constexpr auto& compat_gtk_widget_set_window = gtk_widget_set_window;
inline constexpr auto& compat_gtk_widget_size_request = gtk_widget_size_request;
inline constexpr auto& compat_gtk_widget_destroy = gtk_widget_destroy;
inline constexpr auto& compat_gtk_window_get_group = gtk_window_get_group;

// Returns a copy, so changing it has no effect until it is set again.
GtkAllocation compat_gtk_widget_get_allocation(GtkWidget* widget);
void compat_gtk_widget_set_allocation(GtkWidget* widget, GtkAllocation allocation);
// Attaches the widget's style to its newly realized window, as the toolkit's own widgets do: setting
// the style instead would mark it as the program's own, and a font or colour modified later would be
// passed over.
void compat_gtk_widget_attach_style(GtkWidget* widget, GdkWindow* window);
// The width from the last size request, so one must have been made before.
int compat_gtk_widget_get_requisition_width(GtkWidget* widget);
// For use in a class initialiser: it replaces the handler for the whole class, not for one widget.
void compat_gtk_widget_class_set_size_request(GtkWidgetClass* klass,
                                              void (*handler)(GtkWidget*, GtkRequisition*));

// Adjustments

inline constexpr auto& compat_gtk_adjustment_get_value = gtk_adjustment_get_value;
inline constexpr auto& compat_gtk_adjustment_get_lower = gtk_adjustment_get_lower;
inline constexpr auto& compat_gtk_adjustment_get_upper = gtk_adjustment_get_upper;
inline constexpr auto& compat_gtk_adjustment_get_page_size = gtk_adjustment_get_page_size;
// Clamps the value to the bounds in force at that moment, so when both change, set the bounds
// first.
inline constexpr auto& compat_gtk_adjustment_set_value = gtk_adjustment_set_value;
// This and the setters below each announce their change separately, so a handler may see a
// half-updated adjustment.
inline constexpr auto& compat_gtk_adjustment_set_lower = gtk_adjustment_set_lower;
inline constexpr auto& compat_gtk_adjustment_set_upper = gtk_adjustment_set_upper;
inline constexpr auto& compat_gtk_adjustment_set_page_size = gtk_adjustment_set_page_size;
inline constexpr auto& compat_gtk_adjustment_set_page_increment = gtk_adjustment_set_page_increment;
inline constexpr auto& compat_gtk_adjustment_set_step_increment = gtk_adjustment_set_step_increment;

// Cell renderers

inline constexpr auto& compat_gtk_cell_renderer_get_visible = gtk_cell_renderer_get_visible;
inline constexpr auto& compat_gtk_cell_renderer_set_visible = gtk_cell_renderer_set_visible;
// Concerns the cell alone. A renderer has to check the widget as well to know whether to draw
// itself as insensitive.
inline constexpr auto& compat_gtk_cell_renderer_get_sensitive = gtk_cell_renderer_get_sensitive;
inline constexpr auto& compat_gtk_cell_renderer_set_padding = gtk_cell_renderer_set_padding;

// Not mirrored for right-to-left text; the caller has to do that.
float compat_gtk_cell_renderer_get_xalign(GtkCellRenderer* cell);
float compat_gtk_cell_renderer_get_yalign(GtkCellRenderer* cell);
// The padding on one side, so the space taken is twice this.
int compat_gtk_cell_renderer_get_xpad(GtkCellRenderer* cell);
int compat_gtk_cell_renderer_get_ypad(GtkCellRenderer* cell);
GtkCellRendererMode compat_gtk_cell_renderer_get_mode(GtkCellRenderer* cell);
void compat_gtk_cell_renderer_set_mode(GtkCellRenderer* cell, GtkCellRendererMode mode);
bool compat_gtk_cell_renderer_get_is_expanded(GtkCellRenderer* cell);

// Drags and selections

inline constexpr auto& compat_gdk_drag_context_get_source_window = gdk_drag_context_get_source_window;
// A set of flags with all the actions on offer, whereas the suggested action is a single one.
inline constexpr auto& compat_gdk_drag_context_get_actions = gdk_drag_context_get_actions;
inline constexpr auto& compat_gdk_drag_context_get_suggested_action = gdk_drag_context_get_suggested_action;
// The number of bits in a unit of the data, while the length below counts bytes.
inline constexpr auto& compat_gtk_selection_data_get_format = gtk_selection_data_get_format;
// Negative if the selection could not be retrieved, so test it before reading the data.
inline constexpr auto& compat_gtk_selection_data_get_length = gtk_selection_data_get_length;
inline constexpr auto& compat_gtk_selection_data_get_target = gtk_selection_data_get_target;
// The bytes remain the property of the selection data and must not be freed.
inline constexpr auto& compat_gtk_selection_data_get_data = gtk_selection_data_get_data;
inline constexpr auto& compat_gtk_tree_selection_get_select_function = gtk_tree_selection_get_select_function;

// A null function lets every row be selected.
void compat_gtk_tree_selection_set_select_function(GtkTreeSelection* selection,
                                                   GtkTreeSelectionFunc function);

// Dialogs and entries

inline constexpr auto& compat_gtk_dialog_get_content_area = gtk_dialog_get_content_area;
inline constexpr auto& compat_gtk_dialog_get_action_area = gtk_dialog_get_action_area;
inline constexpr auto& compat_gtk_entry_get_text_window = gtk_entry_get_text_window;

// Counts characters, not bytes, so it is no measure for a buffer that holds the text.
guint compat_gtk_entry_get_text_length(GtkEntry* entry);
bool compat_gtk_entry_get_editing_canceled(GtkEntry* entry);

// Windows, regions, atoms and cursors

inline constexpr auto& compat_gdk_window_get_screen = gdk_window_get_screen;
inline constexpr auto& compat_gdk_window_get_display = gdk_window_get_display;
inline constexpr auto& compat_gdk_drawable_get_size = gdk_drawable_get_size;
// Creates a new region, which the caller must destroy.
inline constexpr auto& compat_gdk_region_rectangle = gdk_region_rectangle;
// The string is not copied, so it must last as long as the program: pass a literal.
inline constexpr auto& compat_gdk_atom_intern_static_string = gdk_atom_intern_static_string;
inline constexpr auto& compat_gdk_cursor_unref = gdk_cursor_unref;

// Always returns true.
bool compat_gdk_region_union_with_rect(GdkRegion* region, const GdkRectangle* rectangle);

// Tooltips are just a text on the widget, so there is no tooltips object.

inline GtkTooltips* compat_gtk_tooltips_new()
{
    // Null is a valid value here, since none of the functions below looks at it.
    return nullptr;
}
inline void compat_gtk_tooltips_ref_sink(GtkTooltips*) {}
inline void compat_gtk_tooltips_unref(GtkTooltips*) {}
// The first argument is ignored; the text is set on the widget directly.
void compat_gtk_tooltips_set_tip(GtkTooltips* tooltips, GtkWidget* widget, const char* text);

// Drawing

using Cairo = Owned<cairo_t, cairo_destroy>;

// Fills or outlines a rectangle with the context's source, without antialiasing.
void compat_cairo_draw_rectangle(GdkDrawable* drawable, cairo_t* cr, bool filled, int x, int y, int width,
                                 int height);
// Takes a cairo context where the toolkit's function of that name has a graphics context, so the
// colour is the context's source.
inline constexpr auto& compat_gdk_draw_rectangle = compat_cairo_draw_rectangle;

// Draws the part of a pixbuf that starts at (src_x, src_y).
void compat_cairo_draw_pixbuf(cairo_t* cr, GdkPixbuf* pixbuf, int src_x, int src_y, int dest_x, int dest_y,
                              int width, int height);
// Makes a context for this one call; to draw several things, share one through the cairo version.
void compat_gdk_draw_pixbuf(GdkDrawable* drawable, GdkPixbuf* pixbuf, int src_x, int src_y, int dest_x,
                            int dest_y, int width, int height);

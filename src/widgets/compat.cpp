/*
 * Holds the adapters that need more than another name for a toolkit function. Some turn output
 * parameters or object properties into return values, others fill in arguments or supply a result
 * the toolkit does not give. Drawing goes through cairo: the pixbuf call for a drawable makes a
 * short-lived context and hands over to the one that takes a context.
 */
#include "widgets/compat.h"

#include "base/property.h"
#include "widgets/library.h"

#include <algorithm>

GtkAllocation compat_gtk_widget_get_allocation(GtkWidget* widget)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return allocation;
}

void compat_gtk_widget_set_allocation(GtkWidget* widget, GtkAllocation allocation)
{
    gtk_widget_set_allocation(widget, &allocation);
}

void compat_gtk_widget_attach_style(GtkWidget* widget, GdkWindow* window)
{
    // Attaching may return a different style and takes over the reference to the old one, so the
    // result has to be stored back.
    widget->style = gtk_style_attach(widget->style, window);
}

int compat_gtk_widget_get_requisition_width(GtkWidget* widget)
{
    GtkRequisition requisition;
    // Reads the result of the last size request, with any size forced on the widget applied; it
    // does not measure anew.
    gtk_widget_get_child_requisition(widget, &requisition);
    return requisition.width;
}

void compat_gtk_widget_class_set_size_request(GtkWidgetClass* klass,
                                              void (*handler)(GtkWidget*, GtkRequisition*))
{
    klass->size_request = handler;
}

float compat_gtk_cell_renderer_get_xalign(GtkCellRenderer* cell)
{
    // The start value is what callers get should the toolkit reject the cell.
    float value = 0;
    gtk_cell_renderer_get_alignment(cell, &value, nullptr);
    return value;
}

float compat_gtk_cell_renderer_get_yalign(GtkCellRenderer* cell)
{
    float value = 0;
    gtk_cell_renderer_get_alignment(cell, nullptr, &value);
    return value;
}

int compat_gtk_cell_renderer_get_xpad(GtkCellRenderer* cell)
{
    int value = 0;
    gtk_cell_renderer_get_padding(cell, &value, nullptr);
    return value;
}

int compat_gtk_cell_renderer_get_ypad(GtkCellRenderer* cell)
{
    int value = 0;
    gtk_cell_renderer_get_padding(cell, nullptr, &value);
    return value;
}

GtkCellRendererMode compat_gtk_cell_renderer_get_mode(GtkCellRenderer* cell)
{
    return get_property<GtkCellRendererMode>(cell, "mode");
}

void compat_gtk_cell_renderer_set_mode(GtkCellRenderer* cell, GtkCellRendererMode mode)
{
    g_object_set(cell, "mode", mode, nullptr);
}

bool compat_gtk_cell_renderer_get_is_expanded(GtkCellRenderer* cell)
{
    return get_property<bool>(cell, "is-expanded");
}

void compat_gtk_tree_selection_set_select_function(GtkTreeSelection* selection, GtkTreeSelectionFunc function)
{
    // The toolkit refuses a null function, so "none" is one that allows everything.
    const GtkTreeSelectionFunc allow_all = vek_noop_true;
    gtk_tree_selection_set_select_function(selection, function ? function : allow_all, nullptr, nullptr);
}

guint compat_gtk_entry_get_text_length(GtkEntry* entry)
{
    return gtk_entry_buffer_get_length(gtk_entry_get_buffer(entry));
}

bool compat_gtk_entry_get_editing_canceled(GtkEntry* entry)
{
    return get_property<bool>(entry, "editing-canceled");
}

bool compat_gdk_region_union_with_rect(GdkRegion* region, const GdkRectangle* rectangle)
{
    // The toolkit's call returns nothing, so the result is a constant and says nothing about the
    // region.
    gdk_region_union_with_rect(region, rectangle);
    return true;
}

void compat_gtk_tooltips_set_tip(GtkTooltips*, GtkWidget* widget, const char* text)
{
    // A null text removes the tooltip.
    gtk_widget_set_tooltip_text(widget, text);
}

void compat_cairo_draw_rectangle(GdkDrawable*, cairo_t* cr, bool filled, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;

    // These settings stay on the caller's context, as nothing is saved or restored. The new path
    // drops whatever the caller had begun, which would otherwise be painted along.
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    if (filled) {
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
    } else {
        // The line runs along the path, so an outline of width 10 spans 11 pixels where a fill
        // spans 10.
        cairo_rectangle(cr, x + 1, y + 1, width, height);
        cairo_stroke(cr);
    }
}

void compat_cairo_draw_pixbuf(cairo_t* cr, GdkPixbuf* pixbuf, int src_x, int src_y, int dest_x, int dest_y,
                              int width, int height)
{
    // Shifts the image so that its pixel at the source position lands on the destination: source
    // 20 and destination 30 put its left edge at 10. This replaces the context's source.
    gdk_cairo_set_source_pixbuf(cr, pixbuf, dest_x - src_x, dest_y - src_y);
    // Trims the area to the pixels left: 48 wide from column 20 leaves at most 28. A width of -1
    // draws nothing here; it does not stand for the whole image.
    width = std::min(width, gdk_pixbuf_get_width(pixbuf) - src_x);
    height = std::min(height, gdk_pixbuf_get_height(pixbuf) - src_y);
    if (width > 0 && height > 0) {
        cairo_rectangle(cr, dest_x, dest_y, width, height);
        cairo_fill(cr);
    }
}

void compat_gdk_draw_pixbuf(GdkDrawable* drawable, GdkPixbuf* pixbuf, int src_x, int src_y, int dest_x,
                            int dest_y, int width, int height)
{
    const Cairo cr(gdk_cairo_create(drawable));
    compat_cairo_draw_pixbuf(cr.get(), pixbuf, src_x, src_y, dest_x, dest_y, width, height);
}

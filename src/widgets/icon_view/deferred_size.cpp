/*
 * Registers an interface for cell renderers and forwards each call through the table of the cell's
 * own class; the default init fills no slot, so an implementation must set all three before a view
 * calls them.
 */
#include "widgets/icon_view/deferred_size.h"

DEFINE_INTERFACE(VekDeferredSize, vek_deferred_size, GTK_TYPE_CELL_RENDERER)

static void vek_deferred_size_default_init(VekDeferredSizeInterface*) {}

static VekDeferredSizeInterface* interface_of(VekDeferredSize* cell)
{
    return interface_of<VekDeferredSizeInterface>(cell, VEK_TYPE_DEFERRED_SIZE);
}

void vek_deferred_size_begin(VekDeferredSize* cell, GtkWidget* widget)
{
    interface_of(cell)->begin(cell, widget);
}

void vek_deferred_size_request(VekDeferredSize* cell, GtkWidget* widget)
{
    interface_of(cell)->request(cell, widget);
}

std::vector<VekCellSize> vek_deferred_size_finish(VekDeferredSize* cell, GtkWidget* widget)
{
    return interface_of(cell)->finish(cell, widget);
}

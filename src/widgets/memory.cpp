/*
 * Multiplies an element size by a count with an overflow check, then leaves the work to GLib's
 * allocator.
 */
#include "widgets/memory.h"

static gsize array_size(const char* function, gsize size, gsize n)
{
    gsize bytes = 0;
    // g_error() aborts, so the return below is reached only with a valid product.
    if (!g_size_checked_mul(&bytes, size, n)) {
        g_error("%s: OOM: Allocation of too many objects or too big objects: %lu objects of size %lu",
                function, static_cast<gulong>(n), static_cast<gulong>(size));
    }
    return bytes;
}

gpointer vek_malloc_n(gsize size, gsize n)
{
    return g_malloc(array_size("vek_malloc_n", size, n));
}

gpointer vek_malloc0_n(gsize size, gsize n)
{
    return g_malloc0(array_size("vek_malloc_n", size, n));
}

gpointer vek_realloc_n(gpointer block, gsize size, gsize n)
{
    // A null block is allocated afresh; a product of zero frees the block and gives null.
    return g_realloc(block, array_size("vek_realloc_n", size, n));
}

void vek_slist_free_full(GSList* list, GDestroyNotify free_element)
{
    g_slist_free_full(list, free_element);
}

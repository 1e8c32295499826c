/*
 * Stores and reads numbers and pointers in a GValue through the GLib accessor that fits its type.
 * The choice is made by fundamental type, so a registered enumeration or flags type lands in the
 * case of its base. Setter and getter for integers cover the same cases, so a number is read back
 * the way it was stored.
 */
#include "base/value.h"

namespace detail {

void set_integer(GValue* value, gint64 number)
{
    switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_BOOLEAN:
        // Compared as 64 bits, since narrowing to gboolean first would turn 4294967296 into 0.
        return g_value_set_boolean(value, number != 0);
    case G_TYPE_INT:
        return g_value_set_int(value, number);
    case G_TYPE_UINT:
        return g_value_set_uint(value, number);
    case G_TYPE_ENUM:
        return g_value_set_enum(value, number);
    case G_TYPE_FLAGS:
        return g_value_set_flags(value, number);
    case G_TYPE_UINT64:
        return g_value_set_uint64(value, number);
    default:
        return g_value_set_int64(value, number);
    }
}

gint64 get_integer(const GValue* value)
{
    switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_BOOLEAN:
        return g_value_get_boolean(value);
    case G_TYPE_INT:
        return g_value_get_int(value);
    case G_TYPE_UINT:
        return g_value_get_uint(value);
    case G_TYPE_ENUM:
        return g_value_get_enum(value);
    case G_TYPE_FLAGS:
        return g_value_get_flags(value);
    case G_TYPE_UINT64:
        // A number above the gint64 range comes out negative, with its bits kept:
        // 18446744073709551615 is returned as -1, and a cast back to guint64 restores it.
        return g_value_get_uint64(value);
    default:
        return g_value_get_int64(value);
    }
}

// GLib copies a string or boxed record and takes a reference to an object. A plain pointer is
// stored as it is, so its target must outlive the value.
void set_pointer(GValue* value, gconstpointer pointer)
{
    switch (G_TYPE_FUNDAMENTAL(G_VALUE_TYPE(value))) {
    case G_TYPE_STRING:
        return g_value_set_string(value, static_cast<const char*>(pointer));
    case G_TYPE_BOXED:
        return g_value_set_boxed(value, pointer);
    case G_TYPE_POINTER:
        return g_value_set_pointer(value, const_cast<gpointer>(pointer));
    default:
        return g_value_set_object(value, const_cast<gpointer>(pointer));
    }
}

} // namespace detail

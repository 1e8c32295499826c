#include "app/core/model/value_transforms.h"

#include <glib-object.h>

#include <cstdlib>

static const char* source_text(const GValue* source)
{
    const char* text = g_value_get_string(source);
    return text ? text : "";
}

static void string_to_boolean(const GValue* source, GValue* destination)
{
    g_value_set_boolean(destination, !g_str_equal(source_text(source), "FALSE"));
}

static void string_to_int(const GValue* source, GValue* destination)
{
    g_value_set_int(destination, static_cast<gint>(std::strtol(source_text(source), nullptr, 10)));
}

// A negative number wraps around, as the C library reads it.
static void string_to_uint(const GValue* source, GValue* destination)
{
    g_value_set_uint(destination, static_cast<guint>(std::strtoul(source_text(source), nullptr, 10)));
}

static void string_to_enum(const GValue* source, GValue* destination)
{
    GEnumClass* klass = G_ENUM_CLASS(g_type_class_ref(G_VALUE_TYPE(destination)));
    const GEnumValue* value = g_enum_get_value_by_name(klass, source_text(source));
    if (!value && klass->n_values > 0)
        value = &klass->values[klass->n_values - 1];
    g_value_set_enum(destination, value ? value->value : 0);
    g_type_class_unref(klass);
}

static void register_once(GType type, GValueTransform transform)
{
    if (!g_value_type_transformable(G_TYPE_STRING, type))
        g_value_register_transform_func(G_TYPE_STRING, type, transform);
}

void korvel_g_value_register_transforms()
{
    register_once(G_TYPE_BOOLEAN, string_to_boolean);
    register_once(G_TYPE_INT, string_to_int);
    register_once(G_TYPE_UINT, string_to_uint);
    // Registered for the fundamental type, this serves every enumeration.
    g_value_register_transform_func(G_TYPE_STRING, G_TYPE_ENUM, string_to_enum);
}

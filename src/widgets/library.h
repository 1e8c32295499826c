// What the widget library's own classes share: translations, the data folder, and small type helpers.
#pragma once

#include <glib-object.h>

// Makes sure that the library's texts can be translated.
void vek_i18n_init();

// The folder below which the library's images lie. The path is not copied.
void vek_set_data_dir(const char* path);
const char* vek_get_data_dir();

// For types whose name or parent is known only at run time; the others use DEFINE_TYPE.
GType vek_type_register_static_simple(GType parent, const char* name, guint class_size,
                                      GClassInitFunc class_init, guint instance_size,
                                      GInstanceInitFunc instance_init);
void vek_type_add_interface_simple(GType type, GType interface, GInterfaceInitFunc interface_init);

// Fillers for the slots of a class or interface. Each takes on the signature of the slot it is assigned to.
inline constexpr auto vek_noop = [](auto...) {};
inline constexpr auto vek_noop_zero = [](auto...) -> gint { return 0; };
inline constexpr auto vek_noop_one = [](auto...) -> gint { return 1; };
inline constexpr auto vek_noop_false = [](auto...) -> gboolean { return FALSE; };
inline constexpr auto vek_noop_true = [](auto...) -> gboolean { return TRUE; };

template <typename T, typename... Arguments>
T* vek_noop_null(Arguments...)
{
    return nullptr;
}

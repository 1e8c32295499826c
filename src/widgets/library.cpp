/*
 * Holds the library's data folder in one static pointer and wraps two GObject registration calls.
 */
#include "widgets/library.h"

#include "util/locale.h"

static const char* data_dir = "/usr/share";

void vek_i18n_init()
{
    yolm_util_i18n_init();
}

void vek_set_data_dir(const char* path)
{
    data_dir = path;
}

const char* vek_get_data_dir()
{
    return data_dir;
}

GType vek_type_register_static_simple(GType parent, const char* name, guint class_size,
                                      GClassInitFunc class_init, guint instance_size,
                                      GInstanceInitFunc instance_init)
{
    // g_intern_string keeps a permanent copy, so the caller may build the name in a temporary
    // buffer.
    return g_type_register_static_simple(parent, g_intern_string(name), class_size, class_init, instance_size,
                                         instance_init, GTypeFlags());
}

void vek_type_add_interface_simple(GType type, GType interface, GInterfaceInitFunc interface_init)
{
    // GLib copies the info while adding the interface, so a local variable is enough.
    const GInterfaceInfo info{.interface_init = interface_init};
    g_type_add_interface_static(type, interface, &info);
}

/*
 * Builds the property specifications of the renamers' settings and sends out the two signals that
 * follow a change of one.
 */
#include "plugins/renamers/settings.h"

void sbr_announce_setting(gpointer renamer, const char* property)
{
    korvelx_renamer_changed(KORVELX_RENAMER(renamer));
    g_object_notify(G_OBJECT(renamer), property);
}

// GLib refuses a default that is not among the values of `type`.
GParamSpec* sbr_enum_setting(const char* name, GType type, gint default_value, GParamFlags flags)
{
    return g_param_spec_enum(name, nullptr, nullptr, type, default_value, flags);
}

GParamSpec* sbr_offset_setting(const char* name, guint default_value, GParamFlags flags)
{
    return g_param_spec_uint(name, nullptr, nullptr, 0, G_MAXUINT, default_value, flags);
}

// The specification keeps its own copy of the default text.
GParamSpec* sbr_text_setting(const char* name, const char* default_value, GParamFlags flags)
{
    return g_param_spec_string(name, nullptr, nullptr, default_value, flags);
}

GParamSpec* sbr_flag_setting(const char* name, bool default_value, GParamFlags flags)
{
    return g_param_spec_boolean(name, nullptr, nullptr, default_value, flags);
}

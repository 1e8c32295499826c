// How the simple renamers keep their settings. Each setting is a property of the renamer, held in its state;
// a new value lets the renamer bring up to date what depends on it, then tells the rename model that the
// results may differ ("changed") and notifies the property. An equal value does nothing. Main thread only.
#pragma once

#include "extensions/renamer.h"

#include <string_view>
#include <type_traits>

// Emits "changed" on the renamer, then notifies the property.
void sbr_announce_setting(gpointer renamer, const char* property);

// Stores `value` in `setting` unless it is held already; then runs `stored`, if given, and announces the
// property. A missing text counts as empty.
template <typename Self, typename T, typename U>
void sbr_update_setting(Self* renamer, T& setting, const U& value, const char* property,
                        void (*stored)(Self*) = nullptr)
{
    if constexpr (std::is_convertible_v<U, const char*>) {
        const char* text = value;
        sbr_update_setting(renamer, setting, std::string_view(text ? text : ""), property, stored);
    } else {
        if (setting == value)
            return;
        setting = value;
        if (stored)
            stored(renamer);
        sbr_announce_setting(renamer, property);
    }
}

// The specifications of the settings, by the kind of value; none has a nick or a blurb.
GParamSpec* sbr_enum_setting(const char* name, GType type, gint default_value,
                             GParamFlags flags = G_PARAM_READWRITE);
// A position in characters: any unsigned number.
GParamSpec* sbr_offset_setting(const char* name, guint default_value, GParamFlags flags = G_PARAM_READWRITE);
GParamSpec* sbr_text_setting(const char* name, const char* default_value,
                             GParamFlags flags = G_PARAM_READWRITE);
GParamSpec* sbr_flag_setting(const char* name, bool default_value, GParamFlags flags = G_PARAM_READWRITE);

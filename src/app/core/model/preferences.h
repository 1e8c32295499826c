// The user's settings, as the properties of one shared object. Parts of the program read and write them as
// properties and follow them through property notification, often through bindings.
//
// Each property's nick is its key in the group "Configuration" of the user's "Korvel/korvelrc". The file is
// read when the object is made, written back whole shortly after a change, and read again when another
// program changes it. Needs the monitor of the file-system layer. Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"

#define KORVEL_TYPE_PREFERENCES (korvel_preferences_get_type())
DECLARE_TYPE(KorvelPreferences, korvel_preferences, KORVEL, PREFERENCES)

// The shared object, made and loaded on first use and destroyed, after a pending store, when the last
// reference goes.
Ref<KorvelPreferences> korvel_preferences_get();

// One boolean setting by property name.
bool korvel_preferences_get_boolean(const char* name);
void korvel_preferences_set_boolean(const char* name, bool value);

// Reads every setting that the file holds; a missing key, or a text that does not fit, leaves a setting as
// it is. Only the settings that change are announced, and none of them is written back.
void korvel_preferences_load(KorvelPreferences* preferences);
// Writes every setting to the file at once.
void korvel_preferences_store(KorvelPreferences* preferences);

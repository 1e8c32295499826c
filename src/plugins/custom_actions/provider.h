// Offers the custom actions that fit a selection in the file and folder menus, runs them through the shell,
// and adds to the Edit menu the action that opens the chooser. The provider factory makes the one instance.
// Main thread only.
#pragma once

#include "base/object.h"
#include "extensions/file_info.h"
#include "extensions/provider_plugin.h"

#include <gtk/gtk.h>

#include <vector>

#define KORVEL_UCA_TYPE_PROVIDER (korvel_uca_provider_get_type())
DECLARE_TYPE(KorvelUcaProvider, korvel_uca_provider, KORVEL_UCA, PROVIDER)
GType korvel_uca_provider_register_type(KorvelxProviderPlugin* plugin);

// What the actions of one menu request share: the selection, each file with a reference, and the window,
// which reads as none once it is destroyed.
struct KorvelUcaContext;

KorvelUcaContext* korvel_uca_context_new(GtkWindow* window, FileInfoSpan files);
KorvelUcaContext* korvel_uca_context_ref(KorvelUcaContext* context);
void korvel_uca_context_unref(KorvelUcaContext* context);
// Borrowed for as long as the context lives.
std::vector<KorvelxFileInfo*> korvel_uca_context_get_files(const KorvelUcaContext* context);
GtkWindow* korvel_uca_context_get_window(const KorvelUcaContext* context);

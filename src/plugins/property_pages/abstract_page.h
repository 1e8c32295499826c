// The base of the advanced pages: a property page that shows one file and follows its changes.
// Main thread only.
#pragma once

#include "base/signal.h"
#include "extensions/dynamic_type.h"
#include "extensions/property_page.h"

#define KORVEL_APR_TYPE_ABSTRACT_PAGE (korvel_apr_abstract_page_get_type())
DECLARE_TYPE(KorvelAprAbstractPage, korvel_apr_abstract_page, KORVEL_APR, ABSTRACT_PAGE)

struct KorvelAprAbstractPage {
    KorvelxPropertyPage parent;

    struct State {
        Ref<KorvelxFileInfo> file;
        Connection file_changed;
    } state;
};

struct KorvelAprAbstractPageClass {
    KorvelxPropertyPageClass parent;

    // Shows the file as it is now: once when it is set, and after each of its changes.
    void (*file_changed)(KorvelAprAbstractPage* page, KorvelxFileInfo* file);
};

GType korvel_apr_abstract_page_register_type(KorvelxProviderPlugin* plugin);

KorvelxFileInfo* korvel_apr_abstract_page_get_file(KorvelAprAbstractPage* page);
void korvel_apr_abstract_page_set_file(KorvelAprAbstractPage* page, KorvelxFileInfo* file);

// A caption for a row of values: bold, aligned to the right, and the accessible label of `value`.
GtkWidget* korvel_apr_caption_new(const char* text, GtkWidget* value);

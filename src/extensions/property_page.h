// A page that an extension adds to the properties window, and the interface through which it does so.
// The page carries the widget that the window shows as its tab. Main thread only.
#pragma once

#include "extensions/file_info.h"

#include <gtk/gtk.h>

#include <vector>

#define KORVELX_TYPE_PROPERTY_PAGE (korvelx_property_page_get_type())
DECLARE_TYPE(KorvelxPropertyPage, korvelx_property_page, KORVELX, PROPERTY_PAGE)

struct KorvelxPropertyPage {
    GtkBin parent;

    struct State {
        // Never packed by the page itself.
        Ref<GtkWidget> label_widget;
    } state;
};

struct KorvelxPropertyPageClass {
    GtkBinClass parent;
};

GtkWidget* korvelx_property_page_new(const char* label);
GtkWidget* korvelx_property_page_new_with_label_widget(GtkWidget* label_widget);

// The text of the label widget when it is a label.
const char* korvelx_property_page_get_label(KorvelxPropertyPage* page);
// A new label with the text, or none.
void korvelx_property_page_set_label(KorvelxPropertyPage* page, const char* label);
GtkWidget* korvelx_property_page_get_label_widget(KorvelxPropertyPage* page);
// The widget must not have a parent.
void korvelx_property_page_set_label_widget(KorvelxPropertyPage* page, GtkWidget* label_widget);

#define KORVELX_TYPE_PROPERTY_PAGE_PROVIDER (korvelx_property_page_provider_get_type())
DECLARE_TYPE(KorvelxPropertyPageProvider, korvelx_property_page_provider, KORVELX, PROPERTY_PAGE_PROVIDER)

using PropertyPageList = std::vector<Ref<KorvelxPropertyPage>>;

struct KorvelxPropertyPageProviderInterface {
    GTypeInterface parent;

    PropertyPageList (*get_pages)(KorvelxPropertyPageProvider* provider, FileInfoSpan files);
};

// Each page holds a reference to its provider for as long as it lives.
PropertyPageList korvelx_property_page_provider_get_pages(KorvelxPropertyPageProvider* provider,
                                                          FileInfoSpan files);

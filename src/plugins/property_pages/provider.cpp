/*
 * Offers at most one extra property page for a selection, and holds no state between calls. The
 * host reaches get_pages through the interface slot filled at interface set-up; that function
 * turns down anything but a single local file, tries the desktop entry first and the image formats
 * second, and has page_for build the page and give it the file. The types must be registered
 * before any of this can run.
 */
#include "plugins/property_pages/provider.h"

#include "base/owned.h"
#include "plugins/property_pages/desktop_page.h"
#include "plugins/property_pages/image_page.h"

struct KorvelAprProvider {
    GObject parent;
};

struct KorvelAprProviderClass {
    GObjectClass parent;
};

static void korvel_apr_provider_page_provider_init(KorvelxPropertyPageProviderInterface* iface);

DEFINE_DYNAMIC_TYPE(KorvelAprProvider, korvel_apr_provider, G_TYPE_OBJECT,
                    implements(KORVELX_TYPE_PROPERTY_PAGE_PROVIDER, korvel_apr_provider_page_provider_init))

static void korvel_apr_provider_class_init(KorvelAprProviderClass*) {}
static void korvel_apr_provider_init(KorvelAprProvider*) {}

// Whether the image loader has a format for one of the file's types, asked in the loader's order.
static bool is_image(KorvelxFileInfo* file)
{
    // Only the list itself is freed here: the formats it points to belong to the image loader.
    const Owned<GSList, g_slist_free> formats(gdk_pixbuf_get_formats());
    for (GSList* format = formats.get(); format; format = format->next) {
        // This array and its strings are a fresh copy for each format, so g_strfreev releases
        // both, also on the early return.
        const Owned<gchar*, g_strfreev> types(
            gdk_pixbuf_format_get_mime_types(static_cast<GdkPixbufFormat*>(format->data)));
        for (gchar** type = types.get(); *type; ++type) {
            if (korvelx_file_info_has_mime_type(file, *type))
                return true;
        }
    }
    return false;
}

static Ref<KorvelxPropertyPage> page_for(GType type, KorvelxFileInfo* file)
{
    // The type passed in must derive from the abstract page, because the next line casts to it.
    Ref<KorvelxPropertyPage> page = sink(KORVELX_PROPERTY_PAGE(g_object_new(type, nullptr)));
    korvel_apr_abstract_page_set_file(KORVEL_APR_ABSTRACT_PAGE(page.get()), file);
    return page;
}

static PropertyPageList get_pages(KorvelxPropertyPageProvider*, FileInfoSpan files)
{
    // The count is tested first, since front() needs a non-empty span. Two selected images
    // therefore give no page at all.
    if (files.size() != 1 || korvelx_file_info_get_uri_scheme(files.front()) != "file")
        return {};
    KorvelxFileInfo* file = files.front();
    if (korvelx_file_info_has_mime_type(file, "application/x-desktop"))
        return {page_for(KORVEL_APR_TYPE_DESKTOP_PAGE, file)};
    if (is_image(file))
        return {page_for(KORVEL_APR_TYPE_IMAGE_PAGE, file)};
    return {};
}

static void korvel_apr_provider_page_provider_init(KorvelxPropertyPageProviderInterface* iface)
{
    iface->get_pages = get_pages;
}

void korvel_apr_extension_initialize(KorvelxProviderPlugin* plugin)
{
    // The abstract page goes first: the other two pages derive from it, and a type needs its
    // parent's id to be registered.
    korvel_apr_abstract_page_register_type(plugin);
    korvel_apr_desktop_page_register_type(plugin);
    korvel_apr_image_page_register_type(plugin);
    korvel_apr_provider_register_type(plugin);
}

void korvel_apr_extension_shutdown() {}

void korvel_apr_extension_list_types(const GType** types, gint* n_types)
{
    // The caller gets a pointer to this variable, so it must outlive the call. It is filled here
    // because the id is known only after registration.
    static GType provider_type;
    provider_type = KORVEL_APR_TYPE_PROVIDER;
    *types = &provider_type;
    *n_types = 1;
}

#include "extensions/property_page.h"

#include "base/i18n.h"
#include "base/property.h"
#include "extensions/object_list.h"
#include "widgets/compat.h"

DEFINE_TYPE(KorvelxPropertyPage, korvelx_property_page, GTK_TYPE_BIN)
DEFINE_INTERFACE(KorvelxPropertyPageProvider, korvelx_property_page_provider, G_TYPE_OBJECT)

static void korvelx_property_page_provider_default_init(KorvelxPropertyPageProviderInterface*) {}

// How far the child sits inside the page's edge.
static GtkRequisition inset(GtkWidget* widget)
{
    const int border = gtk_container_get_border_width(GTK_CONTAINER(widget));
    const GtkStyle* style = compat_gtk_widget_get_style(widget);
    return {border + style->xthickness, border + style->ythickness};
}

static GtkWidget* visible_child(GtkWidget* widget)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return child && compat_gtk_widget_get_visible(child) ? child : nullptr;
}

static void size_request(GtkWidget* widget, GtkRequisition* requisition)
{
    *requisition = {};
    if (GtkWidget* child = visible_child(widget))
        compat_gtk_widget_size_request(child, requisition);
    const GtkRequisition edge = inset(widget);
    requisition->width += 2 * edge.width;
    requisition->height += 2 * edge.height;
}

static void size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    compat_gtk_widget_set_allocation(widget, *allocation);
    if (GtkWidget* child = visible_child(widget)) {
        const GtkRequisition edge = inset(widget);
        GtkAllocation inner{allocation->x + edge.width, allocation->y + edge.height,
                            std::max(allocation->width - 2 * edge.width, 1),
                            std::max(allocation->height - 2 * edge.height, 1)};
        gtk_widget_size_allocate(child, &inner);
    }
}

static void destroy(GtkObject* object)
{
    auto* page = KORVELX_PROPERTY_PAGE(object);
    if (Ref<GtkWidget> label = std::move(page->state.label_widget))
        gtk_widget_destroy(label.get());
    GTK_OBJECT_CLASS(parent_class<KorvelxPropertyPage>)->destroy(object);
}

static std::optional<std::string> label_of(KorvelxPropertyPage* page)
{
    return optional_string(korvelx_property_page_get_label(page));
}

static void set_label_text(KorvelxPropertyPage* page, std::optional<std::string> label)
{
    korvelx_property_page_set_label(page, c_str_or_null(label));
}

static void korvelx_property_page_class_init(KorvelxPropertyPageClass* klass)
{
    GTK_OBJECT_CLASS(klass)->destroy = destroy;
    GTK_WIDGET_CLASS(klass)->size_request = size_request;
    GTK_WIDGET_CLASS(klass)->size_allocate = size_allocate;

    install_properties<KorvelxPropertyPage>(
        klass, {
                   property<label_of, set_label_text>(g_param_spec_string(
                       "label", _("Label"), _("Text of the page's label"), nullptr, G_PARAM_READWRITE)),
                   property<korvelx_property_page_get_label_widget, korvelx_property_page_set_label_widget>(
                       g_param_spec_object("label-widget", _("Label widget"),
                                           _("A widget to display in place of the usual page label"),
                                           GTK_TYPE_WIDGET, G_PARAM_READWRITE)),
               });
}

static void korvelx_property_page_init(KorvelxPropertyPage*) {}

GtkWidget* korvelx_property_page_new(const char* label)
{
    return GTK_WIDGET(g_object_new(KORVELX_TYPE_PROPERTY_PAGE, "label", label, nullptr));
}

GtkWidget* korvelx_property_page_new_with_label_widget(GtkWidget* label_widget)
{
    return GTK_WIDGET(g_object_new(KORVELX_TYPE_PROPERTY_PAGE, "label-widget", label_widget, nullptr));
}

const char* korvelx_property_page_get_label(KorvelxPropertyPage* page)
{
    g_return_val_if_fail(KORVELX_IS_PROPERTY_PAGE(page), nullptr);
    GtkWidget* label = page->state.label_widget.get();
    return GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : nullptr;
}

void korvelx_property_page_set_label(KorvelxPropertyPage* page, const char* label)
{
    g_return_if_fail(KORVELX_IS_PROPERTY_PAGE(page));
    GtkWidget* widget = label ? gtk_label_new(label) : nullptr;
    if (widget)
        gtk_widget_show(widget);
    korvelx_property_page_set_label_widget(page, widget);
}

GtkWidget* korvelx_property_page_get_label_widget(KorvelxPropertyPage* page)
{
    g_return_val_if_fail(KORVELX_IS_PROPERTY_PAGE(page), nullptr);
    return page->state.label_widget.get();
}

void korvelx_property_page_set_label_widget(KorvelxPropertyPage* page, GtkWidget* label_widget)
{
    g_return_if_fail(KORVELX_IS_PROPERTY_PAGE(page));
    g_return_if_fail(label_widget == NULL ||
                     (GTK_IS_WIDGET(label_widget) && gtk_widget_get_parent(label_widget) == NULL));
    if (page->state.label_widget == label_widget)
        return;

    page->state.label_widget = sink(label_widget);
    g_object_freeze_notify(G_OBJECT(page));
    g_object_notify(G_OBJECT(page), "label");
    g_object_notify(G_OBJECT(page), "label-widget");
    g_object_thaw_notify(G_OBJECT(page));
}

PropertyPageList korvelx_property_page_provider_get_pages(KorvelxPropertyPageProvider* provider,
                                                          FileInfoSpan files)
{
    g_return_val_if_fail(KORVELX_IS_PROPERTY_PAGE_PROVIDER(provider), PropertyPageList());
    g_return_val_if_fail(!files.empty(), PropertyPageList());
    auto* iface =
        interface_of<KorvelxPropertyPageProviderInterface>(provider, KORVELX_TYPE_PROPERTY_PAGE_PROVIDER);
    if (!iface->get_pages)
        return {};
    PropertyPageList pages = iface->get_pages(provider, files);
    korvelx_object_list_take_reference(pages, provider);
    return pages;
}

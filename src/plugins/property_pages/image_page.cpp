#include "plugins/property_pages/image_page.h"

#include "base/i18n.h"
#include "base/text.h"

struct KorvelAprImagePage {
    KorvelAprAbstractPage parent;

    struct State {
        GtkLabel* type_label = nullptr;
        GtkLabel* size_label = nullptr;
    } state;
};

struct KorvelAprImagePageClass {
    KorvelAprAbstractPageClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelAprImagePage, korvel_apr_image_page, KORVEL_APR_TYPE_ABSTRACT_PAGE)

static void show_image(KorvelAprAbstractPage* abstract_page, KorvelxFileInfo* file)
{
    auto* page = KORVEL_APR_IMAGE_PAGE(abstract_page);
    const std::optional<std::string> filename =
        take_optional_string(g_filename_from_uri(korvelx_file_info_get_uri(file).c_str(), nullptr, nullptr));
    if (!filename)
        return;

    int width = 0;
    int height = 0;
    if (GdkPixbufFormat* format = gdk_pixbuf_get_file_info(filename->c_str(), &width, &height)) {
        const std::string name = take_string(gdk_pixbuf_format_get_name(format));
        const std::string description = take_string(gdk_pixbuf_format_get_description(format));
        gtk_label_set_text(page->state.type_label,
                           strprintf("%s (%s)", name.c_str(), description.c_str()).c_str());
        const std::string size = strprintf(P_("%dx%d pixel", "%dx%d pixels", width + height), width, height);
        gtk_label_set_text(page->state.size_label, size.c_str());
    } else {
        gtk_label_set_text(page->state.type_label, _("Unknown"));
        gtk_label_set_text(page->state.size_label, _("Unknown"));
    }
}

static void korvel_apr_image_page_class_init(KorvelAprImagePageClass* klass)
{
    reinterpret_cast<KorvelAprAbstractPageClass*>(klass)->file_changed = show_image;
}

static GtkLabel* add_row(GtkTable* table, guint row, const char* caption)
{
    GtkWidget* value = gtk_label_new("");
    gtk_label_set_selectable(GTK_LABEL(value), TRUE);
    gtk_misc_set_alignment(GTK_MISC(value), 0.0, 0.5);
    gtk_label_set_ellipsize(GTK_LABEL(value), PANGO_ELLIPSIZE_END);
    gtk_table_attach(table, korvel_apr_caption_new(caption, value), 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0,
                     0);
    gtk_table_attach(table, value, 1, 2, row, row + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0,
                     0);
    return GTK_LABEL(value);
}

static void korvel_apr_image_page_init(KorvelAprImagePage* page)
{
    gtk_container_set_border_width(GTK_CONTAINER(page), 12);
    korvelx_property_page_set_label(KORVELX_PROPERTY_PAGE(page), _("Image"));

    GtkWidget* table = gtk_table_new(3, 2, FALSE);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_table_set_row_spacings(GTK_TABLE(table), 0);
    page->state.type_label = add_row(GTK_TABLE(table), 0, _("Image Type:"));
    page->state.size_label = add_row(GTK_TABLE(table), 1, _("Image Size:"));
    gtk_container_add(GTK_CONTAINER(page), table);
    gtk_widget_show_all(table);
}

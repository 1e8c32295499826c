#include "plugins/property_pages/abstract_page.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/text.h"

DEFINE_DYNAMIC_ABSTRACT_TYPE(KorvelAprAbstractPage, korvel_apr_abstract_page, KORVELX_TYPE_PROPERTY_PAGE)

static guint file_changed_signal;

static void dispose(GObject* object)
{
    korvel_apr_abstract_page_set_file(KORVEL_APR_ABSTRACT_PAGE(object), nullptr);
    G_OBJECT_CLASS(parent_class<KorvelAprAbstractPage>)->dispose(object);
}

static void korvel_apr_abstract_page_class_init(KorvelAprAbstractPageClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    install_properties<KorvelAprAbstractPage>(
        klass,
        {
            property<korvel_apr_abstract_page_get_file, korvel_apr_abstract_page_set_file>(
                g_param_spec_object("file", "file", "file", KORVELX_TYPE_FILE_INFO, G_PARAM_READWRITE)),
        });
    file_changed_signal =
        add_signal(klass, "file-changed", {KORVELX_TYPE_FILE_INFO},
                   {.class_offset = G_STRUCT_OFFSET(KorvelAprAbstractPageClass, file_changed)});
}

static void korvel_apr_abstract_page_init(KorvelAprAbstractPage*) {}

KorvelxFileInfo* korvel_apr_abstract_page_get_file(KorvelAprAbstractPage* page)
{
    g_return_val_if_fail(KORVEL_APR_IS_ABSTRACT_PAGE(page), nullptr);
    return page->state.file.get();
}

static void emit_file_changed(KorvelAprAbstractPage* page, KorvelxFileInfo* file)
{
    g_signal_emit(page, file_changed_signal, 0, file);
}

void korvel_apr_abstract_page_set_file(KorvelAprAbstractPage* page, KorvelxFileInfo* file)
{
    g_return_if_fail(KORVEL_APR_IS_ABSTRACT_PAGE(page));
    g_return_if_fail(file == NULL || KORVELX_IS_FILE_INFO(file));
    if (page->state.file == file)
        return;

    page->state.file_changed.disconnect();
    page->state.file = retain(file);
    if (file) {
        page->state.file_changed = connect_signal(
            file, "changed",
            +[](KorvelAprAbstractPage* self, KorvelxFileInfo* changed) { emit_file_changed(self, changed); },
            page);
        emit_file_changed(page, file);
    }
    g_object_notify(G_OBJECT(page), "file");
}

GtkWidget* korvel_apr_caption_new(const char* text, GtkWidget* value)
{
    GtkWidget* caption = gtk_label_new(nullptr);
    const std::string markup = take_string(g_markup_printf_escaped("<b>%s</b>", text));
    gtk_label_set_markup(GTK_LABEL(caption), markup.c_str());
    gtk_misc_set_alignment(GTK_MISC(caption), 1.0, 0.5);

    AtkObject* caption_object = gtk_widget_get_accessible(caption);
    AtkObject* value_object = gtk_widget_get_accessible(value);
    atk_object_add_relationship(value_object, ATK_RELATION_LABELLED_BY, caption_object);
    atk_object_add_relationship(caption_object, ATK_RELATION_LABEL_FOR, value_object);
    return caption;
}

/*
 * Defines a cell renderer that turns its "file" property into text for the text renderer it
 * extends: set_file keeps the file and pushes either its name or its metadata line into the
 * parent.
 */
#include "app/views/meta_renderer.h"

#include "base/property.h"

struct KorvelMetaRenderer {
    KorvelTextRenderer parent;

    struct State {
        Ref<KorvelFile> file;
        bool show_metadata = false;
    } state;
};

struct KorvelMetaRendererClass {
    KorvelTextRendererClass parent;
};

DEFINE_TYPE(KorvelMetaRenderer, korvel_meta_renderer, KORVEL_TYPE_TEXT_RENDERER)

static Ref<KorvelFile> get_file(KorvelMetaRenderer* renderer)
{
    return renderer->state.file;
}

// Without a file the text stays as it was.
static void set_file(KorvelMetaRenderer* renderer, Ref<KorvelFile> file)
{
    auto& state = renderer->state;
    state.file = std::move(file);
    if (!state.file)
        return;
    KorvelTextRenderer* text = &renderer->parent;
    // The metadata string is a temporary that lasts until this call ends.
    if (state.show_metadata)
        korvel_text_renderer_set_text(text, korvel_file_get_meta_info_string(state.file.get()).c_str());
    else
        korvel_text_renderer_set_text(text, korvel_file_get_display_name(state.file.get()));
}

static void dispose(GObject* object)
{
    // GObject may run dispose more than once; resetting an empty reference does nothing.
    KORVEL_META_RENDERER(object)->state.file.reset();
    G_OBJECT_CLASS(parent_class<KorvelMetaRenderer>)->dispose(object);
}

static void korvel_meta_renderer_class_init(KorvelMetaRendererClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    install_properties<KorvelMetaRenderer>(
        klass, {property<get_file, set_file>(
                   g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
}

static void korvel_meta_renderer_init(KorvelMetaRenderer*) {}

GtkCellRenderer* korvel_meta_renderer_new(bool show_metadata)
{
    auto* renderer = KORVEL_META_RENDERER(g_object_new(KORVEL_TYPE_META_RENDERER, nullptr));
    // Set before the renderer is handed out: set_file reads the flag when a file arrives, so a
    // later change would leave the present text as it is.
    renderer->state.show_metadata = show_metadata;
    return GTK_CELL_RENDERER(renderer);
}

#include "app/views/meta_renderer.h"

#include "app/core/icons/thumbnail_generator.h"
#include "base/property.h"

struct KorvelMetaRenderer {
    KorvelTextRenderer parent;

    struct State {
        // Reads the sizes of images that the metadata line shows, and the records of stale files.
        Ref<KorvelThumbnailGenerator> generator = korvel_thumbnail_generator_new(nullptr);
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
    if (state.show_metadata)
        korvel_text_renderer_set_text(text, korvel_file_get_meta_info_string(state.file.get()).c_str());
    else
        korvel_text_renderer_set_text(text, korvel_file_get_display_name(state.file.get()));
}

static void dispose(GObject* object)
{
    KORVEL_META_RENDERER(object)->state.file.reset();
    G_OBJECT_CLASS(parent_class<KorvelMetaRenderer>)->dispose(object);
}

// A file whose sizes are not known yet is looked at once, off the drawing path; its row is redrawn then.
static void render(GtkCellRenderer* cell, GdkDrawable* window, GtkWidget* widget,
                   GdkRectangle* background_area, GdkRectangle* cell_area, GdkRectangle* expose_area,
                   GtkCellRendererState flags)
{
    auto& state = KORVEL_META_RENDERER(cell)->state;
    KorvelFile* file = state.file.get();
    if (file && !korvel_file_get_image_meta_data(file) &&
        (state.show_metadata || korvel_file_needs_reload(file)))
        korvel_thumbnail_generator_enqueue_meta_data(state.generator.get(), file, 2048);
    GTK_CELL_RENDERER_CLASS(parent_class<KorvelMetaRenderer>)
        ->render(cell, window, widget, background_area, cell_area, expose_area, flags);
}

static void korvel_meta_renderer_class_init(KorvelMetaRendererClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GTK_CELL_RENDERER_CLASS(klass)->render = render;
    install_properties<KorvelMetaRenderer>(
        klass, {property<get_file, set_file>(
                   g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
}

static void korvel_meta_renderer_init(KorvelMetaRenderer*) {}

GtkCellRenderer* korvel_meta_renderer_new(bool show_metadata)
{
    auto* renderer = KORVEL_META_RENDERER(g_object_new(KORVEL_TYPE_META_RENDERER, nullptr));
    renderer->state.show_metadata = show_metadata;
    return GTK_CELL_RENDERER(renderer);
}

/*
 * Draws the icon cell of a place: with a volume set it paints the volume's themed icon itself, and
 * without one it leaves the drawing to the parent renderer. The type is registered by hand with
 * the sizes that the type system reports for the parent, and its C++ state sits in the instance's
 * private area, built in instance_init and destroyed in finalize. The column builder ties one
 * renderer to the model's file and volume columns, so the tree view sets both properties anew for
 * a row before it draws that row.
 */
#include "app/window/side_panes/shortcuts_icon_renderer.h"

#include "app/core/icons/icon_factory.h"
#include "app/core/icons/icon_renderer.h"
#include "base/ref.h"
#include "vfs/files/volume.h"
#include "widgets/binding.h"
#include "widgets/compat.h"
#include "widgets/pixbuf.h"

// The file icon renderer keeps its structures to itself, so this class takes its sizes from the type system
// and keeps its own state in the instance's private area.
struct KorvelShortcutsIconRendererPrivate {
    Ref<KorvelVfsVolume> volume;
};

namespace {

// Distance from an instance to its private area. It gets a first value at registration and its
// final one in class_init, so private_of works once the class is initialised, which GObject does
// before it makes an instance.
gint private_offset = 0;
GtkCellRendererClass* parent_renderer_class = nullptr;

enum { PROP_0, PROP_VOLUME };

} // namespace

static KorvelShortcutsIconRendererPrivate* private_of(gpointer renderer)
{
    return static_cast<KorvelShortcutsIconRendererPrivate*>(G_STRUCT_MEMBER_P(renderer, private_offset));
}

static void draw_volume(KorvelVfsVolume* volume, GdkDrawable* window, int size, const GdkRectangle* cell_area,
                        const GdkRectangle* expose_area)
{
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gdk_drawable_get_screen(window));
    const Ref<KorvelIconFactory> factory = korvel_icon_factory_get_for_icon_theme(theme);
    Ref<GdkPixbuf> icon =
        korvel_icon_factory_load_icon(factory.get(), korvel_vfs_volume_lookup_icon_name(volume, theme), size,
                                      KORVEL_FILE_ICON_STATE_DEFAULT, false);
    if (!icon)
        return;
    if (gdk_pixbuf_get_width(icon.get()) > cell_area->width ||
        gdk_pixbuf_get_height(icon.get()) > cell_area->height)
        icon = vek_gdk_pixbuf_scale_down(icon.get(), true, cell_area->width, cell_area->height);
    if (!korvel_vfs_volume_is_mounted(volume))
        icon = vek_gdk_pixbuf_lucent(icon.get(), 50);

    const int width = gdk_pixbuf_get_width(icon.get());
    const int height = gdk_pixbuf_get_height(icon.get());
    // Centres the icon in the cell: an icon 32 wide in a cell 48 wide at x 10 starts at 10 + (48 -
    // 32) / 2 = 18.
    const GdkRectangle area{cell_area->x + (cell_area->width - width) / 2,
                            cell_area->y + (cell_area->height - height) / 2, width, height};
    GdkRectangle exposed;
    if (!gdk_rectangle_intersect(&area, expose_area, &exposed))
        return;
    // The clip limits painting to the exposed part, while the pixbuf's origin stays at the corner
    // of the whole area, so a partial exposure shows the matching part of the icon.
    cairo_t* cr = gdk_cairo_create(window);
    gdk_cairo_rectangle(cr, &exposed);
    cairo_clip(cr);
    gdk_cairo_set_source_pixbuf(cr, icon.get(), area.x, area.y);
    cairo_paint(cr);
    cairo_destroy(cr);
}

static void render(GtkCellRenderer* cell, GdkDrawable* window, GtkWidget* widget,
                   GdkRectangle* background_area, GdkRectangle* cell_area, GdkRectangle* expose_area,
                   GtkCellRendererState flags)
{
    KorvelVfsVolume* volume = private_of(cell)->volume.get();
    if (!volume) {
        parent_renderer_class->render(cell, window, widget, background_area, cell_area, expose_area, flags);
        return;
    }
    int size = 0;
    // The size belongs to the parent, whose structure is not open to this class, so it is read as
    // a property.
    g_object_get(cell, "size", &size, nullptr);
    draw_volume(volume, window, size, cell_area, expose_area);
}

static void get_property(GObject* object, guint id, GValue* value, GParamSpec* spec)
{
    if (id == PROP_VOLUME)
        g_value_set_object(value, private_of(object)->volume.get());
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

static void set_property(GObject* object, guint id, const GValue* value, GParamSpec* spec)
{
    // The value only lends its object, so the renderer takes a reference of its own. A null volume
    // makes render fall back to the file icon.
    if (id == PROP_VOLUME)
        private_of(object)->volume = retain(static_cast<KorvelVfsVolume*>(g_value_get_object(value)));
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

static void finalize(GObject* object)
{
    // GObject frees the private area as plain memory, so the destructor has to be called by hand
    // to release the volume.
    private_of(object)->~KorvelShortcutsIconRendererPrivate();
    G_OBJECT_CLASS(parent_renderer_class)->finalize(object);
}

static void class_init(gpointer klass, gpointer)
{
    parent_renderer_class = GTK_CELL_RENDERER_CLASS(g_type_class_peek_parent(klass));
    g_type_class_adjust_private_offset(klass, &private_offset);
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->get_property = get_property;
    object_class->set_property = set_property;
    object_class->finalize = finalize;
    GTK_CELL_RENDERER_CLASS(klass)->render = render;
    g_object_class_install_property(
        object_class, PROP_VOLUME,
        g_param_spec_object("volume", "volume", "volume", KORVEL_VFS_TYPE_VOLUME, G_PARAM_READWRITE));
}

static void instance_init(GTypeInstance* instance, gpointer)
{
    // The counterpart of finalize: the private area arrives as zeroed bytes, and placement new
    // makes the C++ object in it.
    new (private_of(instance)) KorvelShortcutsIconRendererPrivate();
    compat_gtk_cell_renderer_set_padding(GTK_CELL_RENDERER(instance), 0, 0);
}

GType korvel_shortcuts_icon_renderer_get_type()
{
    static const GType type = [] {
        // The class adds no fields, so the parent's queried sizes serve for both structures. The
        // static's initialiser runs once, and the private area is reserved before the type is
        // handed out, hence before an instance can be made.
        GTypeQuery parent;
        g_type_query(KORVEL_TYPE_ICON_RENDERER, &parent);
        GTypeInfo info{.class_size = guint16(parent.class_size),
                       .instance_size = guint16(parent.instance_size)};
        info.class_init = class_init;
        info.instance_init = instance_init;
        const GType registered = g_type_register_static(KORVEL_TYPE_ICON_RENDERER,
                                                        "KorvelShortcutsIconRenderer", &info, GTypeFlags());
        private_offset = g_type_add_instance_private(registered, sizeof(KorvelShortcutsIconRendererPrivate));
        return registered;
    }();
    return type;
}

GtkCellRenderer* korvel_shortcuts_icon_renderer_new()
{
    return GTK_CELL_RENDERER(g_object_new(KORVEL_TYPE_SHORTCUTS_ICON_RENDERER, nullptr));
}

GtkTreeViewColumn* korvel_shortcuts_icon_column_new(gpointer preferences, int file_column, int volume_column,
                                                    const char* size_preference,
                                                    const char* emblems_preference,
                                                    GtkCellRenderer** icon_renderer)
{
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_reorderable(column, FALSE);
    gtk_tree_view_column_set_resizable(column, FALSE);
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_AUTOSIZE);
    gtk_tree_view_column_set_spacing(column, 2);

    *icon_renderer = korvel_shortcuts_icon_renderer_new();
    // Packing takes over the renderer's floating reference, so the pointer given to the caller is
    // borrowed from the column.
    gtk_tree_view_column_pack_start(column, *icon_renderer, FALSE);
    gtk_tree_view_column_set_attributes(column, *icon_renderer, "file", file_column, "volume", volume_column,
                                        nullptr);
    vek_binding_new(preferences, size_preference, *icon_renderer, "size");
    vek_binding_new(preferences, emblems_preference, *icon_renderer, "emblems");
    return column;
}

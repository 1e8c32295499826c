/*
 * Draws one frame out of a sheet of frames and moves on to the next with a timer. Setting
 * "animated" starts the timer, each tick advances a counter and queues a redraw, and the expose
 * handler turns the counter into a place in the sheet. The sheet is held only while the widget is
 * realized, but the counter and the timer do not depend on that.
 */
#include "app/core/icons/throbber.h"

#include "base/embedded.h"
#include "base/property.h"
#include "base/source.h"
#include "widgets/compat.h"
#include "widgets/icon_names.h"

struct KorvelThrobber {
    GtkWidget parent;

    struct State {
        Ref<GdkPixbuf> sprite;
        bool animated = false;
        // Counts ticks and is not wrapped here, since the number of frames depends on the sheet
        // that the theme supplies; `expose_event` wraps it.
        int frame = 0;
        Source timer;
    } state;
};

struct KorvelThrobberClass {
    GtkWidgetClass parent;
};

DEFINE_TYPE(KorvelThrobber, korvel_throbber, GTK_TYPE_WIDGET)

static constexpr int frame_size = 16;
static constexpr guint tick_milliseconds = 25;
// GLib runs lower numbers first, so at 300 the ticks give way to redraws and ordinary idle work: a
// busy main loop slows the turning, not the other way round.
static constexpr int tick_priority = 300;
static constexpr const char* sprite_name = "process-working";

// The program's own sprite, offered to every icon theme as a built-in icon.
static void add_builtin_sprite()
{
    const std::string_view image = embedded_file("images/throbber.png");
    const Ref<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
    // The image is complete only after the close. A failed write has already closed the loader, so
    // the close is skipped then. If decoding fails, no built-in icon is added.
    const bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(image.data()),
                                                image.size(), nullptr) &&
                        gdk_pixbuf_loader_close(loader.get(), nullptr);
    // The loader owns this image; the icon theme takes its own reference before the loader goes.
    if (GdkPixbuf* sprite = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr)
        gtk_icon_theme_add_builtin_icon(sprite_name, frame_size, sprite);
}

static void size_request(GtkWidget*, GtkRequisition* requisition)
{
    requisition->width = frame_size;
    requisition->height = frame_size;
}

static void realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelThrobber>)->realize(widget);
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
    // Without the built-in flag the lookup would pass over the icon that `add_builtin_sprite`
    // registered.
    KORVEL_THROBBER(widget)->state.sprite = vek_icon_theme_load_icon(
        theme, sprite_name, frame_size, GTK_ICON_LOOKUP_NO_SVG | GTK_ICON_LOOKUP_USE_BUILTIN);
}

static void unrealize(GtkWidget* widget)
{
    // Dropped here so that a widget realized again, perhaps on another screen, loads the sheet
    // from that screen's theme.
    KORVEL_THROBBER(widget)->state.sprite.reset();
    GTK_WIDGET_CLASS(parent_class<KorvelThrobber>)->unrealize(widget);
}

static gboolean expose_event(GtkWidget* widget, GdkEventExpose* event)
{
    const KorvelThrobber::State& state = KORVEL_THROBBER(widget)->state;
    GdkPixbuf* sprite = state.sprite.get();
    if (!sprite)
        return FALSE;
    const int columns = gdk_pixbuf_get_width(sprite) / frame_size;
    const int rows = gdk_pixbuf_get_height(sprite) / frame_size;
    // A sheet smaller than one frame in either direction would make the modulo below divide by
    // zero.
    if (columns == 0 || rows == 0)
        return FALSE;

    // Frames run along the rows. In a sheet of 8 by 4, count 42 wraps to frame 10, which is column
    // 2 of row 1, at pixel 32, 16.
    int frame = state.frame % (columns * rows);
    // The resting image shows only while the throbber stands still.
    if (frame == 0 && state.timer.pending())
        frame = 1;
    // The widget has no window of its own, so it draws on its parent's, where its allocation gives
    // the position.
    const GtkAllocation allocation = compat_gtk_widget_get_allocation(widget);
    compat_gdk_draw_pixbuf(event->window, sprite, (frame % columns) * frame_size,
                           (frame / columns) * frame_size, allocation.x, allocation.y, frame_size,
                           frame_size);
    return FALSE;
}

static void dispose(GObject* object)
{
    // The timer's callback holds a bare pointer to the throbber, so it must not outlive it.
    KORVEL_THROBBER(object)->state.timer.cancel();
    G_OBJECT_CLASS(parent_class<KorvelThrobber>)->dispose(object);
}

static void korvel_throbber_class_init(KorvelThrobberClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    compat_gtk_widget_class_set_size_request(widget_class, size_request);
    widget_class->realize = realize;
    widget_class->unrealize = unrealize;
    widget_class->expose_event = expose_event;

    install_properties<KorvelThrobber>(
        klass, {property<korvel_throbber_get_animated, korvel_throbber_set_animated>(
                   g_param_spec_boolean("animated", "animated", "animated", FALSE, G_PARAM_READWRITE))});
    // Class setup runs before the first instance exists, so the icon is registered before any
    // throbber looks it up.
    add_builtin_sprite();
}

static void korvel_throbber_init(KorvelThrobber* throbber)
{
    compat_gtk_widget_set_has_window(GTK_WIDGET(throbber), FALSE);
}

GtkWidget* korvel_throbber_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_THROBBER, nullptr));
}

bool korvel_throbber_get_animated(KorvelThrobber* throbber)
{
    g_return_val_if_fail(KORVEL_IS_THROBBER(throbber), false);
    return throbber->state.animated;
}

// The timer runs on until the tick after the throbber stopped, which brings back the resting image.
static bool tick(KorvelThrobber* throbber)
{
    KorvelThrobber::State& state = throbber->state;
    state.frame = state.animated ? state.frame + 1 : 0;
    // This only schedules the drawing. After the last tick the timer has ended by the time of the
    // expose, so frame 0 is drawn as it is.
    gtk_widget_queue_draw(GTK_WIDGET(throbber));
    return state.animated;
}

void korvel_throbber_set_animated(KorvelThrobber* throbber, bool animated)
{
    g_return_if_fail(KORVEL_IS_THROBBER(throbber));
    KorvelThrobber::State& state = throbber->state;
    if (state.animated == animated)
        return;
    state.animated = animated;
    // A throbber stopped and started again within one tick still has its old timer, which carries
    // on; a second one would double the speed.
    if (animated && !state.timer.pending())
        state.timer = Source::timeout(
            tick_milliseconds, [throbber] { return tick(throbber); }, tick_priority);
    gtk_widget_queue_draw(GTK_WIDGET(throbber));
    g_object_notify(G_OBJECT(throbber), "animated");
}

/*
 * Draws, measures and edits the text of a row, with one Pango layout shared by measuring and
 * drawing. Every entry point that needs the layout first calls bind, which ties the renderer to
 * the widget; a style change or the widget's end undoes that, and the next call binds again.
 * Unwrapped text is sized from font metrics, wrapped text by the layout. For many rows the calls
 * go begin, request for each row, then finish, which returns the sizes in the order asked. Editing
 * runs from start_editing to end_editing, which lets the entry go before it reports the result.
 */
#include "app/views/text_renderer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/icon_view/deferred_size.h"

#include <algorithm>
#include <cstring>

static void deferred_size_init(VekDeferredSizeInterface* iface);

DEFINE_TYPE(KorvelTextRenderer, korvel_text_renderer, GTK_TYPE_CELL_RENDERER,
            implements(VEK_TYPE_DEFERRED_SIZE, deferred_size_init))

static guint edited_signal;

// How long an entry whose context menu closed may take to get the focus back before editing ends.
static constexpr guint menu_popdown_grace_ms = 500;
static constexpr int menu_popdown_priority = 300;
static constexpr double corner_radius = 5;
static constexpr const char* path_key = "korvel-text-renderer-path";

// The widget

static void unbind(KorvelTextRenderer* renderer)
{
    // Leaves the layout null and the metrics zero, so nothing may measure or draw before bind has
    // run again. The focus width stays, as bind writes it anew. A second call finds everything
    // empty and changes nothing.
    auto& state = renderer->state;
    state.widget_handlers.clear();
    state.layout.reset();
    state.widget.reset();
    state.char_width = 0;
    state.char_height = 0;
}

static void measure_font(KorvelTextRenderer* renderer, GtkWidget* widget)
{
    // Pango gives metrics in its own units, 1024 to a pixel, and PANGO_PIXELS rounds to the
    // nearest: an approximate width of 7400 units becomes 7 pixels.
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontMetrics* metrics = pango_context_get_metrics(
        context, compat_gtk_widget_get_style(widget)->font_desc, pango_context_get_language(context));
    renderer->state.char_width = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
    renderer->state.char_height =
        PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
}

// The room the focus frame takes on one side, so callers add it twice: a padding of 1 and a line
// of 1 give 2, and the text grows by 4 in width and in height.
static int focus_width_of(GtkWidget* widget)
{
    int padding = 0;
    int line_width = 0;
    gtk_widget_style_get(widget, "focus-padding", &padding, "focus-line-width", &line_width, nullptr);
    return padding + line_width;
}

// Everything that comes from the widget is taken again when the widget changes, or its style does.
static void bind(KorvelTextRenderer* renderer, GtkWidget* widget)
{
    auto& state = renderer->state;
    if (state.widget == widget)
        return;
    // The old widget's handlers go first: left connected, its destruction would later wipe what
    // belongs to the new one.
    unbind(renderer);
    if (!widget)
        return;

    state.widget = retain(widget);
    state.widget_handlers.push_back(connect_signal(widget, "destroy", unbind, renderer));
    state.widget_handlers.push_back(connect_signal(
        widget, "style-set", +[](KorvelTextRenderer* renderer, GtkStyle*) { unbind(renderer); }, renderer));
    state.layout = adopt(pango_layout_new(gtk_widget_get_pango_context(widget)));
    pango_layout_set_auto_dir(state.layout.get(), FALSE);
    pango_layout_set_single_paragraph_mode(state.layout.get(), TRUE);
    measure_font(renderer, widget);
    // With a fixed height GTK does not use the height that get_size works out, and an unwrapped
    // row is as tall as the font. Wrapped text has no height known beforehand, so it gets none.
    if (state.wrap_width < 0)
        gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(renderer), -1, state.char_height);
    state.focus_width = focus_width_of(widget);
}

// Measuring and drawing

// The size of the text, with the room for the focus frame.
static void text_size(KorvelTextRenderer* renderer, int* width, int* height)
{
    auto& state = renderer->state;
    // No layout is made here, so the width is an estimate with two characters to spare: for
    // notes.txt, 9 characters at 7 pixels each, it is (9 + 2) * 7 = 77. Characters are counted,
    // not bytes, so accented letters do not widen the row.
    if (state.wrap_width < 0) {
        *width = (static_cast<int>(g_utf8_strlen(state.text.c_str(), -1)) + 2) * state.char_width;
        *height = state.char_height;
    } else {
        // A row that changes while a batch is being measured is measured here, on the main thread, beside
        // the measuring threads.
        const auto alone = korvel_text_measurer_exclusive();
        PangoLayout* layout = state.layout.get();
        pango_layout_set_width(layout, state.wrap_width * PANGO_SCALE);
        pango_layout_set_wrap(layout, state.wrap_mode);
        pango_layout_set_text(layout, state.text.c_str(), -1);
        pango_layout_get_pixel_size(layout, width, height);
    }
    if (state.follow_state) {
        *width += 2 * state.focus_width;
        *height += 2 * state.focus_width;
    }
}

struct Offsets {
    int x = 0;
    int y = 0;
};

// Places a text of the given size, focus frame included but padding not, within the area: the free
// space times the alignment. With an area 100 wide, a text of 40 and a padding of 2, 56 pixels are
// free, and an alignment of 0.5 gives 28. A text larger than the area starts at 0 instead of
// before the edge.
static Offsets offsets_in(GtkCellRenderer* cell, GtkWidget* widget, const GdkRectangle& area, int width,
                          int height)
{
    float xalign = compat_gtk_cell_renderer_get_xalign(cell);
    // Right to left, the alignment counts from the other edge: 0.25 becomes 0.75, so 56 free
    // pixels give 42 and not 14.
    if (gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL)
        xalign = 1 - xalign;
    const float yalign = compat_gtk_cell_renderer_get_yalign(cell);
    const int xpad = compat_gtk_cell_renderer_get_xpad(cell);
    const int ypad = compat_gtk_cell_renderer_get_ypad(cell);
    return {std::max(static_cast<int>(xalign * (area.width - width - 2 * xpad)), 0),
            std::max(static_cast<int>(yalign * (area.height - height - 2 * ypad)), 0)};
}

static void get_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset,
                     int* y_offset, int* width, int* height)
{
    KorvelTextRenderer* renderer = KORVEL_TEXT_RENDERER(cell);
    bind(renderer, widget);
    int text_width = 0;
    int text_height = 0;
    text_size(renderer, &text_width, &text_height);

    // GTK callers may pass null for the area and for each result they do not need. The offsets
    // leave the padding out; the width and height include it, since they are what the cell asks
    // for.
    if (cell_area) {
        const Offsets offsets = offsets_in(cell, widget, *cell_area, text_width, text_height);
        if (x_offset)
            *x_offset = offsets.x;
        if (y_offset)
            *y_offset = offsets.y;
    }
    if (width)
        *width = text_width + 2 * compat_gtk_cell_renderer_get_xpad(cell);
    if (height)
        *height = text_height + 2 * compat_gtk_cell_renderer_get_ypad(cell);
}

static GtkStateType drawing_state(GtkWidget* widget, GtkCellRendererState flags)
{
    if (flags & GTK_CELL_RENDERER_SELECTED)
        return compat_gtk_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
    if ((flags & GTK_CELL_RENDERER_PRELIT) && compat_gtk_widget_get_state(widget) == GTK_STATE_PRELIGHT)
        return GTK_STATE_PRELIGHT;
    return compat_gtk_widget_get_state(widget) == GTK_STATE_INSENSITIVE ? GTK_STATE_INSENSITIVE
                                                                        : GTK_STATE_NORMAL;
}

// Straight edges joined by curves whose control points are the corners.
static void fill_rounded_box(GdkDrawable* window, const GdkRectangle* expose_area, const GdkRectangle& box,
                             const GdkColor& color)
{
    const Cairo cr(gdk_cairo_create(window));
    gdk_cairo_rectangle(cr.get(), expose_area);
    cairo_clip(cr.get());
    gdk_cairo_set_source_color(cr.get(), &color);

    const double r = corner_radius;
    const double left = box.x;
    const double top = box.y;
    const double right = box.x + box.width;
    const double bottom = box.y + box.height;
    cairo_t* c = cr.get();
    // The outline starts after the top left corner and runs clockwise, each edge stopping a radius
    // short of its corner. Both control points lie on the corner itself: for a box from 0 to 100
    // the first curve goes from (95, 0) to (100, 5), pulled towards (100, 0).
    cairo_move_to(c, left + r, top);
    cairo_line_to(c, right - r, top);
    cairo_curve_to(c, right, top, right, top, right, top + r);
    cairo_line_to(c, right, bottom - r);
    cairo_curve_to(c, right, bottom, right, bottom, right - r, bottom);
    cairo_line_to(c, left + r, bottom);
    cairo_curve_to(c, left, bottom, left, bottom, left, bottom - r);
    cairo_line_to(c, left, top + r);
    cairo_curve_to(c, left, top, left, top, left + r, top);
    cairo_close_path(c);
    cairo_fill(c);
}

static void set_underline(PangoLayout* layout, bool underlined)
{
    // The layout outlives this row, so attributes set for the row before must be cleared, or its
    // underline would show here too.
    if (!underlined) {
        pango_layout_set_attributes(layout, nullptr);
        return;
    }
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

static void render(GtkCellRenderer* cell, GdkDrawable* window, GtkWidget* widget, GdkRectangle*,
                   GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags)
{
    KorvelTextRenderer* renderer = KORVEL_TEXT_RENDERER(cell);
    bind(renderer, widget);
    auto& state = renderer->state;
    PangoLayout* layout = state.layout.get();
    const GtkStateType drawing = drawing_state(widget, flags);
    set_underline(layout, state.follow_prelit && (flags & GTK_CELL_RENDERER_PRELIT));

    // An unwrapped text must lose any width that a wrapped one left in the shared layout; -1 means
    // no width, and then no line is broken to fit.
    if (state.wrap_width < 0) {
        pango_layout_set_width(layout, -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    } else {
        pango_layout_set_width(layout, state.wrap_width * PANGO_SCALE);
        pango_layout_set_wrap(layout, state.wrap_mode);
    }
    pango_layout_set_text(layout, state.text.c_str(), -1);
    int width = 0;
    int height = 0;
    // The real size of this text, not the estimate that text_size gives for one line, so the
    // selection box fits the drawn letters closely.
    pango_layout_get_pixel_size(layout, &width, &height);
    if (state.follow_state) {
        width += 2 * state.focus_width;
        height += 2 * state.focus_width;
    }

    const Offsets offsets = offsets_in(cell, widget, *cell_area, width, height);
    GdkRectangle box{cell_area->x + offsets.x + compat_gtk_cell_renderer_get_xpad(cell),
                     cell_area->y + offsets.y + compat_gtk_cell_renderer_get_ypad(cell), width, height};
    GtkStyle* style = compat_gtk_widget_get_style(widget);
    if (state.follow_state) {
        if (flags & GTK_CELL_RENDERER_SELECTED)
            fill_rounded_box(window, expose_area, box, style->base[drawing]);
        if (flags & GTK_CELL_RENDERER_FOCUSED)
            gtk_paint_focus(style, window, drawing, expose_area, widget, "icon_view", box.x, box.y, box.width,
                            box.height);
        box.x += state.focus_width;
        box.y += state.focus_width;
    }
    gtk_paint_layout(style, window, drawing, TRUE, expose_area, widget, "cellrenderertext", box.x, box.y,
                     layout);
}

// Measuring many rows at once

// The machine is shared with the rest of the desktop: a few threads at most.
static unsigned measuring_threads()
{
    return std::clamp<unsigned>(g_get_num_processors(), 1, 4);
}

static void batch_begin(VekDeferredSize* cell, GtkWidget* widget)
{
    auto& state = KORVEL_TEXT_RENDERER(cell)->state;
    bind(KORVEL_TEXT_RENDERER(cell), widget);
    state.requests.clear();
    // The texts that need laying out make the measurer when the first of them comes.
    state.measurer.reset();
}

// What gtk_cell_renderer_get_size would say, with the layout left for later.
static void batch_request(VekDeferredSize* cell, GtkWidget* widget)
{
    KorvelTextRenderer* renderer = KORVEL_TEXT_RENDERER(cell);
    auto& state = renderer->state;
    bind(renderer, widget);
    GtkCellRenderer* base = GTK_CELL_RENDERER(cell);
    int fixed_width = -1;
    int fixed_height = -1;
    // A fixed size of -1 means none, and so does -1 in the request, so what is fixed is already
    // filled in and the rest waits for batch_finish.
    gtk_cell_renderer_get_fixed_size(base, &fixed_width, &fixed_height);
    KorvelTextRenderer::State::Request request{fixed_width, fixed_height};
    // These rows need no layout: the size is either estimated from the metrics or wholly fixed, so
    // GTK is asked at once. The text index stays -1, which tells batch_finish that the size is
    // complete.
    if (state.wrap_width < 0 || (fixed_width >= 0 && fixed_height >= 0)) {
        gtk_cell_renderer_get_size(base, widget, nullptr, nullptr, nullptr, &request.width, &request.height);
        state.requests.push_back(request);
        return;
    }
    const int focus = state.follow_state ? 2 * state.focus_width : 0;
    request.extra_width = focus + 2 * compat_gtk_cell_renderer_get_xpad(base);
    request.extra_height = focus + 2 * compat_gtk_cell_renderer_get_ypad(base);
    // The measurer is made from the context of the renderer's own layout, so that a batch gives
    // the same sizes as text_size. A batch whose rows are all unwrapped or wholly fixed never
    // makes one.
    if (!state.measurer)
        state.measurer = std::make_unique<KorvelTextMeasurer>(pango_layout_get_context(state.layout.get()),
                                                              measuring_threads());
    request.text = static_cast<int>(state.measurer->add({state.text, state.wrap_width, state.wrap_mode}));
    state.requests.push_back(request);
}

static std::vector<VekCellSize> batch_finish(VekDeferredSize* cell, GtkWidget* widget)
{
    KorvelTextRenderer* renderer = KORVEL_TEXT_RENDERER(cell);
    auto& state = renderer->state;
    bind(renderer, widget);
    const std::vector<KorvelTextSize> measured =
        state.measurer ? state.measurer->finish() : std::vector<KorvelTextSize>();
    state.measurer.reset();
    std::vector<VekCellSize> sizes;
    sizes.reserve(state.requests.size());
    for (const auto& request : state.requests) {
        if (request.text < 0) {
            sizes.push_back({request.width, request.height});
            continue;
        }
        const KorvelTextSize& text = measured[request.text];
        // A fixed side wins over the measured one and gets nothing added. For a text of 90 pixels,
        // a focus width of 2 and a padding of 3, the extra is 4 + 6 = 10 and the row is 100 wide.
        sizes.push_back({request.width >= 0 ? request.width : text.width + request.extra_width,
                         request.height >= 0 ? request.height : text.height + request.extra_height});
    }
    state.requests = {};
    return sizes;
}

static void deferred_size_init(VekDeferredSizeInterface* iface)
{
    iface->begin = batch_begin;
    iface->request = batch_request;
    iface->finish = batch_finish;
}

// Editing

// Lets the entry go without a word, and returns it.
static Ref<GtkWidget> release_entry(KorvelTextRenderer* renderer)
{
    // The handlers and the timer call back with the renderer and look at the entry, so they end
    // before the reference is handed over. With no entry this returns null.
    auto& state = renderer->state;
    state.entry_handlers.clear();
    state.entry_menu_popdown_timer.cancel();
    state.entry_menu_active = false;
    return std::move(state.entry);
}

static void end_editing(KorvelTextRenderer* renderer)
{
    // Released first, so that whatever GTK does to the entry while editing stops, a lost focus
    // among them, cannot end the editing a second time. The local reference keeps the entry, and
    // the path and text read from it below, alive to the end of the call.
    const Ref<GtkWidget> entry = release_entry(renderer);
    if (!entry)
        return;

    const bool canceled = compat_gtk_entry_get_editing_canceled(GTK_ENTRY(entry.get()));
    gtk_cell_renderer_stop_editing(GTK_CELL_RENDERER(renderer), canceled);
    if (!canceled) {
        const auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(entry.get()), path_key));
        g_signal_emit(renderer, edited_signal, 0, path, gtk_entry_get_text(GTK_ENTRY(entry.get())));
    }
}

// As the entry itself does on Return: done, and out of the view.
static void finish_entry(KorvelTextRenderer* renderer)
{
    // The editing-done signal runs end_editing, which drops the renderer's reference, yet the
    // entry is needed once more to leave the view; this reference bridges the two calls.
    const Ref<GtkWidget> entry = renderer->state.entry;
    if (!entry)
        return;
    gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry.get()));
    gtk_cell_editable_remove_widget(GTK_CELL_EDITABLE(entry.get()));
}

// The characters before the extension, or -1 for all of them: a name whose only dot leads has none.
static int name_length_without_extension(const char* text)
{
    // Only the last dot counts, so photo.tar.gz gives 9. The result is in characters, as the
    // selection wants, not bytes: the dot of résumé.pdf is at byte 8, but the length is 6.
    const char* dot = std::strrchr(text, '.');
    if (!dot || dot == text)
        return -1;
    return static_cast<int>(g_utf8_pointer_to_offset(text, dot));
}

// After the entry's own grab, which selects all of it.
static void on_entry_grab_focus(KorvelTextRenderer* renderer, GtkWidget* entry)
{
    const int length = name_length_without_extension(gtk_entry_get_text(GTK_ENTRY(entry)));
    if (length >= 0)
        gtk_editable_select_region(GTK_EDITABLE(entry), 0, length);
    // Only the first time: later the user's own selection stays.
    renderer->state.entry_handlers.front().disconnect();
}

static gboolean on_entry_focus_out(KorvelTextRenderer* renderer, GdkEventFocus*)
{
    // An open context menu takes the focus from the entry, which must not end the editing. FALSE
    // lets the entry's own focus handling go on.
    if (!renderer->state.entry_menu_active)
        finish_entry(renderer);
    return FALSE;
}

static void on_menu_deactivate(KorvelTextRenderer* renderer)
{
    auto& state = renderer->state;
    state.entry_menu_active = false;
    if (!state.entry)
        return;
    // The entry is looked up afresh when the time is up, and editing goes on if the focus is back
    // by then. The renderer is captured bare, which holds because release_entry, also called by
    // dispose, cancels the timer.
    state.entry_menu_popdown_timer = Source::timeout_once(
        menu_popdown_grace_ms,
        [renderer] {
            GtkWidget* entry = renderer->state.entry.get();
            if (entry && !compat_gtk_widget_has_focus(entry))
                finish_entry(renderer);
        },
        menu_popdown_priority);
}

static void on_populate_popup(KorvelTextRenderer* renderer, GtkMenu* menu)
{
    // Opening the menu again within the grace time must not let the earlier timer end the editing
    // under it, so the timer is cancelled as well.
    renderer->state.entry_menu_active = true;
    renderer->state.entry_menu_popdown_timer.cancel();
    connect_object(menu, "deactivate", on_menu_deactivate, renderer);
}

static GtkCellEditable* start_editing(GtkCellRenderer* cell, GdkEvent*, GtkWidget*, const gchar* path,
                                      GdkRectangle*, GdkRectangle*, GtkCellRendererState)
{
    if (compat_gtk_cell_renderer_get_mode(cell) != GTK_CELL_RENDERER_MODE_EDITABLE)
        return nullptr;
    KorvelTextRenderer* renderer = KORVEL_TEXT_RENDERER(cell);
    // An entry that its view never finished is the view's to drop.
    release_entry(renderer);

    GtkWidget* entry = gtk_entry_new();
    auto& state = renderer->state;
    state.entry = sink(entry);
    gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_text(GTK_ENTRY(entry), state.text.c_str());
    gtk_entry_set_alignment(GTK_ENTRY(entry), compat_gtk_cell_renderer_get_xalign(cell));
    gtk_widget_show(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    g_object_set_data_full(G_OBJECT(entry), path_key, g_strdup(path), g_free);

    // The first handler is the one-time selection of the name.
    state.entry_handlers.push_back(
        connect_signal(entry, "grab-focus", on_entry_grab_focus, renderer, G_CONNECT_AFTER));
    state.entry_handlers.push_back(connect_signal(entry, "focus-out-event", on_entry_focus_out, renderer));
    state.entry_handlers.push_back(connect_signal(entry, "editing-done", end_editing, renderer));
    state.entry_handlers.push_back(connect_signal(entry, "populate-popup", on_populate_popup, renderer));
    // The view holds the entry from here on; the renderer's reference goes when editing ends.
    return GTK_CELL_EDITABLE(entry);
}

// Properties

void korvel_text_renderer_set_text(KorvelTextRenderer* renderer, const char* text)
{
    g_return_if_fail(KORVEL_IS_TEXT_RENDERER(renderer));
    renderer->state.text = text ? text : "";
}

static std::string get_text(KorvelTextRenderer* renderer)
{
    return renderer->state.text;
}

static void set_text(KorvelTextRenderer* renderer, std::optional<std::string> text)
{
    korvel_text_renderer_set_text(renderer, text ? text->c_str() : nullptr);
}

static void wrap_width_written(KorvelTextRenderer* renderer)
{
    // Wrapped text may take several lines, so the one-line height that bind fixed is lifted and
    // GTK asks get_size for both sides.
    if (renderer->state.wrap_width >= 0)
        gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(renderer), -1, -1);
}

static void dispose(GObject* object)
{
    // GObject may dispose an object more than once; both calls find nothing left the second time.
    KorvelTextRenderer* renderer = KORVEL_TEXT_RENDERER(object);
    release_entry(renderer);
    unbind(renderer);
    G_OBJECT_CLASS(parent_class<KorvelTextRenderer>)->dispose(object);
}

static void korvel_text_renderer_class_init(KorvelTextRendererClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GtkCellRendererClass* renderer_class = GTK_CELL_RENDERER_CLASS(klass);
    renderer_class->get_size = get_size;
    renderer_class->render = render;
    renderer_class->start_editing = start_editing;

    using State = KorvelTextRenderer::State;
    install_properties<KorvelTextRenderer>(
        klass, {
                   field<KorvelTextRenderer, &State::follow_prelit>(g_param_spec_boolean(
                       "follow-prelit", "follow-prelit", "follow-prelit", FALSE, G_PARAM_READWRITE)),
                   field<KorvelTextRenderer, &State::follow_state>(g_param_spec_boolean(
                       "follow-state", "follow-state", "follow-state", FALSE, G_PARAM_READWRITE)),
                   property<get_text, set_text>(
                       g_param_spec_string("text", "text", "text", nullptr, G_PARAM_READWRITE)),
                   field<KorvelTextRenderer, &State::wrap_mode>(
                       g_param_spec_enum("wrap-mode", "wrap-mode", "wrap-mode", PANGO_TYPE_WRAP_MODE,
                                         PANGO_WRAP_CHAR, G_PARAM_READWRITE)),
                   field<KorvelTextRenderer, &State::wrap_width, wrap_width_written>(g_param_spec_int(
                       "wrap-width", "wrap-width", "wrap-width", -1, G_MAXINT, -1, G_PARAM_READWRITE)),
               });

    edited_signal = add_signal(klass, "edited", {G_TYPE_STRING, G_TYPE_STRING},
                               {.class_offset = G_STRUCT_OFFSET(KorvelTextRendererClass, edited)});
}

static void korvel_text_renderer_init(KorvelTextRenderer*) {}

GtkCellRenderer* korvel_text_renderer_new()
{
    return GTK_CELL_RENDERER(g_object_new(KORVEL_TYPE_TEXT_RENDERER, nullptr));
}

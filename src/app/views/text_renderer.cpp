#include "app/views/text_renderer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "widgets/compat.h"
#include "widgets/icon_view/deferred_size.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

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
    auto& state = renderer->state;
    state.widget_handlers.clear();
    state.layout.reset();
    state.widget.reset();
    state.char_width = 0;
    state.char_height = 0;
}

static void measure_font(KorvelTextRenderer* renderer, GtkWidget* widget)
{
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontMetrics* metrics = pango_context_get_metrics(
        context, compat_gtk_widget_get_style(widget)->font_desc, pango_context_get_language(context));
    renderer->state.char_width = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
    renderer->state.char_height =
        PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
}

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
    if (state.wrap_width < 0)
        gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(renderer), -1, state.char_height);
    state.focus_width = focus_width_of(widget);
}

// Measuring and drawing

namespace {

// Making a font is not safe on two threads at once, even in font maps of their own: a font made so may
// measure wrongly for as long as it lives. Fonts are made while a text is laid out, for the characters that
// no font of the map covered yet in the language of their script; a thread lays out a text that may need a
// new font while it holds this lock alone, and any other text while it shares it.
std::shared_mutex font_making;

} // namespace

// The size of the text, with the room for the focus frame.
static void text_size(KorvelTextRenderer* renderer, int* width, int* height)
{
    auto& state = renderer->state;
    if (state.wrap_width < 0) {
        *width = (static_cast<int>(g_utf8_strlen(state.text.c_str(), -1)) + 2) * state.char_width;
        *height = state.char_height;
    } else {
        // A row that changes while a batch is being measured is measured here, on the main thread, beside
        // the measuring threads.
        const std::unique_lock alone(font_making);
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

static Offsets offsets_in(GtkCellRenderer* cell, GtkWidget* widget, const GdkRectangle& area, int width,
                          int height)
{
    float xalign = compat_gtk_cell_renderer_get_xalign(cell);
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

// Measuring many texts

// What a context takes from its widget and screen that changes the size of a text.
struct KorvelTextMeasurer::Look {
    explicit Look(PangoContext* context)
        : resolution(pango_cairo_context_get_resolution(context)),
          map_resolution(
              pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(pango_context_get_font_map(context)))),
          language(pango_context_get_language(context)),
          font(pango_font_description_copy(pango_context_get_font_description(context))),
          direction(pango_context_get_base_dir(context)), gravity(pango_context_get_base_gravity(context)),
          gravity_hint(pango_context_get_gravity_hint(context)),
          round_positions(pango_context_get_round_glyph_positions(context))
    {
        if (const cairo_font_options_t* given = pango_cairo_context_get_font_options(context))
            options = cairo_font_options_copy(given);
        if (const PangoMatrix* given = pango_context_get_matrix(context))
            matrix = *given;
    }
    Look(const Look&) = delete;
    ~Look()
    {
        if (options)
            cairo_font_options_destroy(options);
        pango_font_description_free(font);
    }

    // A context of a new font map, for one thread.
    Ref<PangoContext> make_context() const
    {
        const Ref<PangoFontMap> map = adopt(pango_cairo_font_map_new());
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map.get()), map_resolution);
        Ref<PangoContext> context = adopt(pango_font_map_create_context(map.get()));
        pango_cairo_context_set_font_options(context.get(), options);
        pango_cairo_context_set_resolution(context.get(), resolution);
        pango_context_set_language(context.get(), language);
        pango_context_set_font_description(context.get(), font);
        pango_context_set_base_dir(context.get(), direction);
        pango_context_set_base_gravity(context.get(), gravity);
        pango_context_set_gravity_hint(context.get(), gravity_hint);
        pango_context_set_round_glyph_positions(context.get(), round_positions);
        if (matrix)
            pango_context_set_matrix(context.get(), &*matrix);
        return context;
    }

    cairo_font_options_t* options = nullptr;
    double resolution;
    double map_resolution;
    PangoLanguage* language;
    PangoFontDescription* font;
    PangoDirection direction;
    PangoGravity gravity;
    PangoGravityHint gravity_hint;
    bool round_positions;
    std::optional<PangoMatrix> matrix;
};

namespace {

// The texts go to the threads in blocks of this many; a thread starts for each full block, up to the limit,
// so that a few texts are laid out where they are asked for.
constexpr std::size_t block_size = 1024;

Ref<PangoLayout> measuring_layout(PangoContext* context)
{
    Ref<PangoLayout> layout = adopt(pango_layout_new(context));
    pango_layout_set_auto_dir(layout.get(), FALSE);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    return layout;
}

} // namespace

// Which characters a font map has laid out, and in which script: a character takes the script of its run,
// and a character of no script of its own takes any of those of its text.
class KorvelTextMeasurer::Seen {
public:
    // Whether laying out the text can need no font that the map lacks; it remembers the text's characters.
    bool known(const char* text)
    {
        characters_.clear();
        scripts_.clear();
        for (const char* at = text; *at; at = g_utf8_next_char(at)) {
            const gunichar character = g_utf8_get_char(at);
            const GUnicodeScript script = g_unichar_get_script(character);
            characters_.push_back({character, script});
            if (!is_shared(script) && std::ranges::find(scripts_, script) == scripts_.end())
                scripts_.push_back(script);
        }
        bool known = true;
        for (const auto& [character, script] : characters_) {
            if (!is_shared(script))
                known = see(character, script) && known;
            else if (scripts_.empty())
                known = see(character, G_UNICODE_SCRIPT_COMMON) && known;
            else if (scripts_.size() == 1)
                known = see(character, scripts_.front()) && known;
            else
                // Which of the scripts the character takes is the layout's choice: only those that it has
                // been seen in, alone, are known.
                known = std::ranges::all_of(scripts_,
                                            [&](GUnicodeScript each) { return seen(character, each); }) &&
                        known;
        }
        return known;
    }

private:
    static bool is_shared(GUnicodeScript script)
    {
        return script == G_UNICODE_SCRIPT_COMMON || script == G_UNICODE_SCRIPT_INHERITED ||
               script == G_UNICODE_SCRIPT_UNKNOWN;
    }
    static std::uint64_t key(gunichar character, GUnicodeScript script)
    {
        return std::uint64_t(std::uint32_t(script)) << 32 | character;
    }
    bool seen(gunichar character, GUnicodeScript script) const
    {
        return seen_.contains(key(character, script));
    }
    // Whether it was seen before; from now on it is.
    bool see(gunichar character, GUnicodeScript script)
    {
        return !seen_.insert(key(character, script)).second;
    }

    std::unordered_set<std::uint64_t> seen_;
    std::vector<std::pair<gunichar, GUnicodeScript>> characters_;
    std::vector<GUnicodeScript> scripts_;
};

struct KorvelTextMeasurer::Block {
    std::vector<KorvelTextJob> jobs;
    std::vector<KorvelTextSize> sizes;
};

KorvelTextMeasurer::KorvelTextMeasurer(PangoContext* context, unsigned threads)
    : context_(retain(context)), threads_(std::max(threads, 1u))
{
    if (threads_ > 1 && PANGO_IS_CAIRO_FONT_MAP(pango_context_get_font_map(context)))
        look_ = std::make_unique<Look>(context);
    else
        threads_ = 1;
    blocks_.push_back(std::make_unique<Block>());
}

KorvelTextMeasurer::~KorvelTextMeasurer()
{
    close();
}

std::size_t KorvelTextMeasurer::add(KorvelTextJob job)
{
    Block& filling = *blocks_.back();
    filling.jobs.push_back(std::move(job));
    const std::size_t index = (blocks_.size() - 1) * block_size + filling.jobs.size() - 1;
    if (filling.jobs.size() == block_size) {
        hand_over(true);
        blocks_.push_back(std::make_unique<Block>());
    }
    return index;
}

void KorvelTextMeasurer::hand_over(bool more_threads)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(blocks_.back().get());
    }
    queued_.notify_one();
    if (!more_threads || workers_.size() + 1 >= threads_)
        return;
    try {
        workers_.emplace_back([this] {
            Ref<PangoContext> context = look_->make_context();
            work(context.get(), true);
            // Its fonts go with it, as alone as they came.
            const std::unique_lock alone(font_making);
            context.reset();
        });
    } catch (const std::system_error&) {
        // The threads that run, and this one, do the work.
    }
}

void KorvelTextMeasurer::work(PangoContext* context, bool wait)
{
    const Ref<PangoLayout> layout = measuring_layout(context);
    Seen seen;
    for (;;) {
        std::unique_lock lock(mutex_);
        if (wait)
            queued_.wait(lock, [this] { return !queue_.empty() || closed_; });
        if (queue_.empty())
            return;
        Block* block = queue_.front();
        queue_.pop_front();
        lock.unlock();
        measure(*block, layout.get(), seen);
    }
}

void KorvelTextMeasurer::measure(Block& block, PangoLayout* layout, Seen& seen)
{
    block.sizes.resize(block.jobs.size());
    for (std::size_t index = 0; index < block.jobs.size(); ++index) {
        const KorvelTextJob& job = block.jobs[index];
        std::shared_lock shared(font_making, std::defer_lock);
        std::unique_lock alone(font_making, std::defer_lock);
        if (seen.known(job.text.c_str()))
            shared.lock();
        else
            alone.lock();
        pango_layout_set_width(layout, job.wrap_width < 0 ? -1 : job.wrap_width * PANGO_SCALE);
        pango_layout_set_wrap(layout, job.wrap_mode);
        pango_layout_set_text(layout, job.text.c_str(), -1);
        pango_layout_get_pixel_size(layout, &block.sizes[index].width, &block.sizes[index].height);
    }
}

void KorvelTextMeasurer::close()
{
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

std::vector<KorvelTextSize> KorvelTextMeasurer::finish()
{
    if (!blocks_.back()->jobs.empty())
        hand_over(false);
    // This thread takes what is left with the widget's own context, then waits for the others.
    work(context_.get(), false);
    close();
    std::vector<KorvelTextSize> sizes;
    sizes.reserve(blocks_.size() * block_size);
    for (const auto& block : blocks_)
        sizes.insert(sizes.end(), block->sizes.begin(), block->sizes.end());
    blocks_.clear();
    return sizes;
}

std::vector<KorvelTextSize>
korvel_text_renderer_measure(PangoContext* context, std::span<const KorvelTextJob> jobs, unsigned threads)
{
    KorvelTextMeasurer measurer(context, threads);
    for (const KorvelTextJob& job : jobs)
        measurer.add(job);
    return measurer.finish();
}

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
    state.measurer = std::make_shared<KorvelTextMeasurer>(pango_layout_get_context(state.layout.get()),
                                                          measuring_threads());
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
    gtk_cell_renderer_get_fixed_size(base, &fixed_width, &fixed_height);
    KorvelTextRenderer::State::Request request{fixed_width, fixed_height};
    if (state.wrap_width < 0 || (fixed_width >= 0 && fixed_height >= 0)) {
        gtk_cell_renderer_get_size(base, widget, nullptr, nullptr, nullptr, &request.width, &request.height);
        state.requests.push_back(request);
        return;
    }
    const int focus = state.follow_state ? 2 * state.focus_width : 0;
    request.extra_width = focus + 2 * compat_gtk_cell_renderer_get_xpad(base);
    request.extra_height = focus + 2 * compat_gtk_cell_renderer_get_ypad(base);
    if (!state.measurer)
        state.measurer = std::make_shared<KorvelTextMeasurer>(pango_layout_get_context(state.layout.get()),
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
    auto& state = renderer->state;
    state.entry_handlers.clear();
    state.entry_menu_popdown_timer.cancel();
    state.entry_menu_active = false;
    return std::move(state.entry);
}

static void end_editing(KorvelTextRenderer* renderer)
{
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
    const Ref<GtkWidget> entry = renderer->state.entry;
    if (!entry)
        return;
    gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry.get()));
    gtk_cell_editable_remove_widget(GTK_CELL_EDITABLE(entry.get()));
}

// The characters before the extension, or -1 for all of them: a name whose only dot leads has none.
static int name_length_without_extension(const char* text)
{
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
    if (renderer->state.wrap_width >= 0)
        gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(renderer), -1, -1);
}

static void dispose(GObject* object)
{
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

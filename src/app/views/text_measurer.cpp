#include "app/views/text_measurer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>
#include <unordered_set>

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

// Making a font is not safe on two threads at once, even in font maps of their own: a font made so may
// measure wrongly for as long as it lives. Fonts are made while a text is laid out, for the characters that
// no font of the map covered yet in the language of their script; a thread lays out a text that may need a
// new font while it holds this lock alone, and any other text while it shares it.
std::shared_mutex font_making;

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

std::vector<KorvelTextSize> korvel_text_measure(PangoContext* context, std::span<const KorvelTextJob> jobs,
                                                unsigned threads)
{
    KorvelTextMeasurer measurer(context, threads);
    for (const KorvelTextJob& job : jobs)
        measurer.add(job);
    return measurer.finish();
}

std::unique_lock<std::shared_mutex> korvel_text_measurer_exclusive()
{
    return std::unique_lock(font_making);
}

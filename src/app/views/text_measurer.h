// Text laid out in bulk: the sizes of many texts, as a layout of one Pango context would give them, found on
// a few threads at once.
#pragma once

#include "base/ref.h"

#include <pango/pango.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

// A text to lay out at a wrap width (in pixels) and mode.
struct KorvelTextJob {
    std::string text;
    int wrap_width = -1;
    PangoWrapMode wrap_mode = PANGO_WRAP_WORD;
};

struct KorvelTextSize {
    int width = 0;
    int height = 0;

    bool operator==(const KorvelTextSize&) const = default;
};

// Lays out texts as they are added, as a layout of the context, with auto direction off and in single
// paragraph mode, would: up to `threads` threads share the work, each beyond the caller's with a font map
// and context of its own that copy the font options, resolutions, language, font, direction, gravity and
// matrix of the context, as the text system allows; a context whose font map cannot be copied is used
// alone. Made, fed and finished on the main thread; the workers end by finish or by the destructor. Two
// threads that make fonts at once, even in font maps of their own, may get fonts that measure wrongly: the
// measurer keeps its own threads apart, so while it is fed nothing else in the process may lay out text.
class KorvelTextMeasurer {
public:
    KorvelTextMeasurer(PangoContext* context, unsigned threads);
    KorvelTextMeasurer(const KorvelTextMeasurer&) = delete;
    ~KorvelTextMeasurer();

    // Returns the text's index among the sizes.
    std::size_t add(KorvelTextJob job);
    // The sizes of all the texts added, in order.
    std::vector<KorvelTextSize> finish();

private:
    struct Block;
    struct Look;
    class Seen;
    // Queues the block being filled, with a thread more for it while there may be more.
    void hand_over(bool more_threads);
    // Measures the queued blocks; waiting for more until the measurer closes, or not.
    void work(PangoContext* context, bool wait);
    static void measure(Block& block, PangoLayout* layout, Seen& seen);
    void close();

    Ref<PangoContext> context_;
    unsigned threads_;
    std::unique_ptr<Look> look_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Block*> queue_;
    bool closed_ = false;
    std::vector<std::thread> workers_;
};

// The sizes of the texts, as a measurer gives them.
std::vector<KorvelTextSize> korvel_text_measure(PangoContext* context, std::span<const KorvelTextJob> jobs,
                                                unsigned threads);

// Held while a text is laid out on the main thread beside a measurer's threads, for any font that it makes.
[[nodiscard]] std::unique_lock<std::shared_mutex> korvel_text_measurer_exclusive();

// The cell renderer of all text in the folder views. It measures a line of text from the font's metrics
// alone, so that a long list is sized without laying out every name; with "follow-state" it draws a
// selected text in a rounded box and a focused one in a frame, as icon grids want; with "follow-prelit" it
// underlines the text under the pointer; and it edits in an entry that first selects the name without its
// extension.
//
// The renderer holds the widget it last drew for, and lets it go when the widget's style changes or the
// widget goes. Main thread only. When a view measures many rows at once, the renderer gathers their texts
// and lays them out together, on worker threads when there are many.
//
// Signal "edited" (const char* path, const char* text): editing ended with a new text for the row at the
// tree path.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "base/signal.h"
#include "base/source.h"

#include <gtk/gtk.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#define KORVEL_TYPE_TEXT_RENDERER (korvel_text_renderer_get_type())
DECLARE_TYPE(KorvelTextRenderer, korvel_text_renderer, KORVEL, TEXT_RENDERER)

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

// Visible for subclasses.
struct KorvelTextRenderer {
    GtkCellRenderer parent;

    struct State {
        // The widget last drawn for, and a layout of its text context.
        Ref<GtkWidget> widget;
        Ref<PangoLayout> layout;
        std::vector<Connection> widget_handlers;
        // In pixels: the font's approximate character width, and its ascent plus descent.
        int char_width = 0;
        int char_height = 0;
        int focus_width = 0;

        std::string text;
        PangoWrapMode wrap_mode = PANGO_WRAP_WORD;
        // In pixels; negative for one line that is never wrapped.
        int wrap_width = -1;
        bool follow_state = false;
        bool follow_prelit = false;

        // The sizes of a batch of rows, in the order asked. A width or height of -1 waits for the layout of
        // the text at that index of the measurer, to which the padding and the focus frame are added.
        struct Request {
            int width = -1;
            int height = -1;
            int text = -1;
            int extra_width = 0;
            int extra_height = 0;
        };
        std::vector<Request> requests;
        std::shared_ptr<KorvelTextMeasurer> measurer;

        // While editing.
        Ref<GtkWidget> entry;
        std::vector<Connection> entry_handlers;
        bool entry_menu_active = false;
        Source entry_menu_popdown_timer;
    } state;
};

struct KorvelTextRendererClass {
    GtkCellRendererClass parent;

    void (*edited)(KorvelTextRenderer* renderer, const char* path, const char* text);
};

GtkCellRenderer* korvel_text_renderer_new();

// None stands for the empty text.
void korvel_text_renderer_set_text(KorvelTextRenderer* renderer, const char* text);

// The sizes of the texts, as a measurer gives them.
std::vector<KorvelTextSize>
korvel_text_renderer_measure(PangoContext* context, std::span<const KorvelTextJob> jobs, unsigned threads);

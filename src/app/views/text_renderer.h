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

#include "app/views/text_measurer.h"
#include "base/object.h"
#include "base/ref.h"
#include "base/signal.h"
#include "base/source.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#define KORVEL_TYPE_TEXT_RENDERER (korvel_text_renderer_get_type())
DECLARE_TYPE(KorvelTextRenderer, korvel_text_renderer, KORVEL, TEXT_RENDERER)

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
        std::unique_ptr<KorvelTextMeasurer> measurer;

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

/*
 * Measures, draws and edits with the text renderer, and checks it with the metadata renderer and
 * an icon grid as well. The base fixture holds one renderer and a tree view that lends it font,
 * style and direction; size_of asks for its size and drawn counts the pixels it leaves on a white
 * canvas. The editing fixture puts the renderer into a column of that tree view and reaches the
 * live entry through the renderer's state. The last two tests compare sizes measured in bulk with
 * those that a single layout or the renderer alone gives, row by row.
 */
#include "app/views/text_renderer.h"

#include "app/views/meta_renderer.h"
#include "base/property.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "widgets/compat.h"
#include "widgets/icon_view/private.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

constexpr int canvas_size = 120;

class TextRenderer : public testing::Test {
protected:
    TextRenderer()
    {
        start_toolkit();
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 300, 200);
        tree_view = gtk_tree_view_new();
        gtk_container_add(GTK_CONTAINER(window.get()), tree_view);
        show_and_focus(window.get());
        // A new cell renderer has a floating reference. The fixture takes it over, so the renderer
        // outlives the columns and grids it is packed into.
        cell = sink(korvel_text_renderer_new());
    }
    ~TextRenderer() override { gtk_widget_destroy(window.get()); }

    // With an area, x and y tell where in it the cell is placed. Without one, the width and height
    // are what counts.
    GdkRectangle size_of(const GdkRectangle* area = nullptr)
    {
        GdkRectangle size{-1, -1, 0, 0};
        gtk_cell_renderer_get_size(cell.get(), tree_view, area, &size.x, &size.y, &size.width, &size.height);
        return size;
    }

    // One line of the tree view's font: its ascent and descent.
    int line_height()
    {
        PangoContext* context = gtk_widget_get_pango_context(tree_view);
        PangoFontMetrics* metrics = pango_context_get_metrics(context, tree_view->style->font_desc,
                                                              pango_context_get_language(context));
        // The sum is rounded once. An ascent of 10.4 and a descent of 3.4 pixels give 13.8, so 14;
        // rounded one by one they would give 13.
        const int height =
            PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
        pango_font_metrics_unref(metrics);
        return height;
    }

    // How many pixels of the colour the cell draws on a white canvas; without a colour, how many it draws.
    int drawn(GtkCellRendererState flags, std::optional<guint32> rgb = std::nullopt)
    {
        // Takes its colour depth from the tree view's window, so the window has to be realized by
        // then.
        GdkPixmap* canvas = gdk_pixmap_new(tree_view->window, canvas_size, canvas_size, -1);
        {
            // The context ends with its block, so the white is painted before the renderer starts
            // to draw.
            const Cairo cr(gdk_cairo_create(canvas));
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_paint(cr.get());
        }
        // Leaves a margin of 5 pixels on each side, which makes the cell 110 by 110.
        GdkRectangle area{5, 5, canvas_size - 10, canvas_size - 10};
        gtk_cell_renderer_render(cell.get(), canvas, tree_view, &area, &area, &area, flags);
        const Ref<GdkPixbuf> image = adopt(
            gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 0, 0, 0, 0, canvas_size, canvas_size));
        g_object_unref(canvas);
        int count = 0;
        for (int y = 0; y < canvas_size; ++y) {
            for (int x = 0; x < canvas_size; ++x) {
                // The image is read back without an alpha channel, three bytes a pixel, and its
                // rows may be padded.
                const guchar* pixel =
                    gdk_pixbuf_get_pixels(image.get()) + y * gdk_pixbuf_get_rowstride(image.get()) + x * 3;
                // Packs the channels as 0xRRGGBB: 255, 128, 0 becomes 0xff8000. The match is
                // exact, so blended pixels at the edges of letters do not count for their colour.
                const guint32 found = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
                count += rgb ? found == *rgb : found != 0xffffff;
            }
        }
        return count;
    }

    static guint32 rgb_of(const GdkColor& color)
    {
        // GdkColor has 16 bits a channel and the image 8, so the upper half is kept: 0xabcd
        // becomes 0xab.
        return (color.red >> 8) << 16 | (color.green >> 8) << 8 | color.blue >> 8;
    }

    Ref<GtkWidget> window;
    GtkWidget* tree_view = nullptr;
    Ref<GtkCellRenderer> cell;
};

// A tree view of names whose only column edits with the renderer.
class Editing : public TextRenderer {
protected:
    Editing()
    {
        store = adopt(gtk_list_store_new(1, G_TYPE_STRING));
        // The two names differ in their dots: one has two extensions, the other starts with a dot
        // and has none.
        gtk_list_store_insert_with_values(store.get(), nullptr, 0, 0, "report.tar.gz", -1);
        gtk_list_store_insert_with_values(store.get(), nullptr, 1, 0, ".bashrc", -1);
        gtk_tree_view_set_model(GTK_TREE_VIEW(tree_view), GTK_TREE_MODEL(store.get()));
        // Without this mode the tree view would not start the editor when edit() asks for it.
        g_object_set(cell.get(), "mode", GTK_CELL_RENDERER_MODE_EDITABLE, nullptr);
        column = gtk_tree_view_column_new_with_attributes("Name", cell.get(), "text", 0, nullptr);
        gtk_tree_view_append_column(GTK_TREE_VIEW(tree_view), column);
        settle();
    }

    GtkEntry* edit(int row)
    {
        const TreePath path(gtk_tree_path_new_from_indices(row, -1));
        gtk_widget_grab_focus(tree_view);
        // The last argument starts editing. The new entry has to hold the focus before keys are
        // sent, or they would go to the tree view.
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(tree_view), path.get(), column, TRUE);
        EXPECT_TRUE(wait_until([&] { return entry() && gtk_widget_has_focus(GTK_WIDGET(entry())); }));
        return entry();
    }

    // Null while nothing is being edited; the tests use that to see that editing has ended.
    GtkEntry* entry() { return GTK_ENTRY(KORVEL_TEXT_RENDERER(cell.get())->state.entry.get()); }

    static std::pair<int, int> selection(GtkEntry* entry)
    {
        // Both are set by the call. Without a selection they are equal and give the cursor
        // position.
        int start = -1;
        int end = -1;
        gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end);
        return {start, end};
    }

    using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;

    Ref<GtkListStore> store;
    GtkTreeViewColumn* column = nullptr;
};

} // namespace

TEST_F(TextRenderer, MeasuresOneLineFromTheFontWhateverTheText)
{
    EXPECT_EQ(get_property<int>(cell.get(), "wrap-width"), -1);
    g_object_set(cell.get(), "text", "", nullptr);
    // The width is an estimate from the number of characters. If w is the average width and two
    // characters are kept in reserve, the empty text takes 2w and "ab" 4w, which is the ratio
    // checked below.
    const int empty = size_of().width;
    ASSERT_GT(empty, 0) << "room for two characters";
    g_object_set(cell.get(), "text", "ab", nullptr);
    const int two = size_of().width;
    EXPECT_EQ(two, 2 * empty) << "each character as wide as the font's average";

    // Neither the length nor line breaks may change the height: the text with two breaks is still
    // one line high.
    for (const char* text : {"x", "A name much longer than the others.txt", "one\ntwo\nthree"}) {
        g_object_set(cell.get(), "text", text, nullptr);
        EXPECT_EQ(size_of().height, line_height()) << text;
    }

    // Wrapped text is laid out, in lines of at most the wrap width.
    g_object_set(cell.get(), "text", "A name much longer than the others.txt", "wrap-width", 60, "wrap-mode",
                 PANGO_WRAP_WORD_CHAR, nullptr);
    const GdkRectangle wrapped = size_of();
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GE(wrapped.height, 2 * line_height());
}

TEST_F(TextRenderer, MakesRoomForTheFocusFrameAndSharesOutTheRestByAlignment)
{
    // Both values come from the widget's style, so the test does not depend on the theme. Their
    // sum is the room that the frame needs on one side.
    int line_width = 0;
    int padding = 0;
    gtk_widget_style_get(tree_view, "focus-line-width", &line_width, "focus-padding", &padding, nullptr);
    const int focus = line_width + padding;
    ASSERT_GT(focus, 0);
    // A wrap width makes the renderer lay the text out. The padding is part of both sizes and
    // cancels out in the comparison.
    g_object_set(cell.get(), "text", "Pictures", "wrap-width", 200, "xpad", 3, "ypad", 2, nullptr);
    const GdkRectangle plain = size_of();
    g_object_set(cell.get(), "follow-state", TRUE, nullptr);
    const GdkRectangle framed = size_of();
    // The frame lies on both sides: a line of 1 and a padding of 1 add 4 pixels to the width and 4
    // to the height.
    EXPECT_EQ(framed.width, plain.width + 2 * focus);
    EXPECT_EQ(framed.height, plain.height + 2 * focus);

    // Leaves 40 spare pixels across and 10 down, to be shared out by alignment. From left to right
    // x is xalign * 40, so 0.5 gives 20; from right to left it is (1 - xalign) * 40, so 0 gives
    // 40. The direction does not touch y, which is yalign * 10.
    const GdkRectangle area{0, 0, framed.width + 40, framed.height + 10};
    const struct {
        GtkTextDirection direction;
        float xalign, yalign;
        int x, y;
    } cases[] = {
        {GTK_TEXT_DIR_LTR, 0, 0, 0, 0},
        {GTK_TEXT_DIR_LTR, 0.5, 1, 20, 10},
        {GTK_TEXT_DIR_RTL, 0, 0.5, 40, 5},
        {GTK_TEXT_DIR_RTL, 1, 0.5, 0, 5},
    };
    for (const auto& [direction, xalign, yalign, x, y] : cases) {
        gtk_widget_set_direction(tree_view, direction);
        gtk_cell_renderer_set_alignment(cell.get(), xalign, yalign);
        const GdkRectangle placed = size_of(&area);
        EXPECT_EQ(placed.x, x) << xalign << " " << direction;
        EXPECT_EQ(placed.y, y) << yalign << " " << direction;
    }
}

TEST_F(TextRenderer, DrawsTheSelectionBoxOnlyWhenFollowingTheState)
{
    // GTK draws the selection in another colour while the widget lacks the focus, and the test
    // looks for that of GTK_STATE_SELECTED.
    gtk_widget_grab_focus(tree_view);
    ASSERT_TRUE(wait_until([&] { return gtk_widget_has_focus(tree_view); }));
    const guint32 box = rgb_of(tree_view->style->base[GTK_STATE_SELECTED]);
    const guint32 text = rgb_of(tree_view->style->text[GTK_STATE_NORMAL]);
    g_object_set(cell.get(), "text", "Pictures", nullptr);

    EXPECT_GT(drawn(GtkCellRendererState(), text), 0) << "the text itself";
    // The selected flag alone draws no box. It takes the flag and follow-state together, as the
    // next three counts show.
    EXPECT_EQ(drawn(GTK_CELL_RENDERER_SELECTED, box), 0);
    g_object_set(cell.get(), "follow-state", TRUE, nullptr);
    const int filled = drawn(GTK_CELL_RENDERER_SELECTED, box);
    EXPECT_GT(filled, 0);
    EXPECT_EQ(drawn(GtkCellRendererState(), box), 0);
    EXPECT_GT(drawn(GtkCellRendererState(GTK_CELL_RENDERER_SELECTED | GTK_CELL_RENDERER_FOCUSED), box), 0);
}

TEST_F(TextRenderer, UnderlinesAPrelitTextWhenFollowingPrelight)
{
    g_object_set(cell.get(), "text", "Pictures", nullptr);
    // Taken with the prelit flag set but follow-prelit off, so the underline is the one thing that
    // can add pixels later.
    const int plain = drawn(GTK_CELL_RENDERER_PRELIT);
    ASSERT_GT(plain, 0);
    g_object_set(cell.get(), "follow-prelit", TRUE, nullptr);
    EXPECT_GT(drawn(GTK_CELL_RENDERER_PRELIT), plain);
    // Without the flag the picture has as many pixels as before, so the underline depends on the
    // state and not just on the property.
    EXPECT_EQ(drawn(GtkCellRendererState()), plain);
}

TEST_F(TextRenderer, ForgetsTheWidgetWhenItGoes)
{
    g_object_set(cell.get(), "text", "Pictures", nullptr);
    // Measuring is what makes the renderer remember the widget.
    size_of();
    ASSERT_EQ(KORVEL_TEXT_RENDERER(cell.get())->state.widget, tree_view);
    gtk_widget_destroy(window.get());
    // The renderer lives on in the fixture, so a pointer kept here would lead to a destroyed
    // widget.
    EXPECT_EQ(KORVEL_TEXT_RENDERER(cell.get())->state.widget, nullptr);
    // Gives the destructor a live window to destroy in place of the one just gone.
    window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
}

TEST_F(Editing, PreselectsTheNameWithoutItsLastExtension)
{
    // "report.tar.gz" is selected up to its last dot, 10 characters for "report.tar". The dot that
    // starts ".bashrc" begins no extension, so all 7 characters are selected.
    const struct {
        int row;
        std::pair<int, int> selected;
    } cases[] = {{0, {0, 10}}, {1, {0, 7}}};
    for (const auto& [row, selected] : cases) {
        GtkEntry* entry = edit(row);
        ASSERT_TRUE(entry);
        EXPECT_EQ(selection(entry), selected) << gtk_entry_get_text(entry);
        press_keys("Escape");
        // The local variable hides the member function, hence this->. Waiting for the end of one
        // edit keeps the next row from finding the old entry.
        EXPECT_TRUE(wait_until([&] { return !this->entry(); }));
    }
}

TEST_F(Editing, ReportsTheNewTextUnlessCancelled)
{
    std::vector<std::pair<std::string, std::string>> edits;
    const Connection edited = connect_signal(
        cell.get(), "edited", [&](const char* path, const char* text) { edits.emplace_back(path, text); });
    // First the cancelled edit: the text was changed, yet nothing may be reported.
    ASSERT_TRUE(edit(1));
    type_text("profile");
    press_keys("Escape");
    ASSERT_TRUE(wait_until([&] { return !entry(); }));
    EXPECT_TRUE(edits.empty());

    ASSERT_TRUE(edit(0));
    type_text("summary");
    press_keys("Return");
    ASSERT_TRUE(wait_until([&] { return !entry(); }));
    // Typing replaced the preselected "report.tar" and left ".gz". The path "0" is the row in the
    // model.
    EXPECT_THAT(edits, testing::ElementsAre(std::pair<std::string, std::string>("0", "summary.gz")));
}

TEST_F(Editing, OutlivesItsContextMenuWhileTheEntryGetsTheFocusBack)
{
    std::vector<std::string> edits;
    const Connection edited = connect_signal(
        cell.get(), "edited", [&](const char*, const char* text) { edits.emplace_back(text); });
    // A reference, so the waits below see the renderer's current state and not a copy.
    auto& state = KORVEL_TEXT_RENDERER(cell.get())->state;
    GtkEntry* field = edit(0);
    ASSERT_TRUE(field);

    // Opens the entry's context menu from the keyboard. The menu takes the focus away from the
    // entry, which would otherwise be a reason to end the edit.
    press_keys("shift+F10");
    ASSERT_TRUE(wait_until([&] { return state.entry_menu_active; }));
    press_keys("Escape");
    // Closing the menu starts a timer, a period of grace in which the entry can get the focus
    // back.
    ASSERT_TRUE(
        wait_until([&] { return !state.entry_menu_active && state.entry_menu_popdown_timer.pending(); }));
    ASSERT_TRUE(wait_until([&] { return !state.entry_menu_popdown_timer.pending(); }));
    // The timer has run out with the focus back in the entry, so the same entry is still there and
    // not a new one.
    EXPECT_EQ(entry(), field) << "still editing";
    EXPECT_TRUE(edits.empty());

    // Once the menu is gone and the focus is elsewhere, editing ends with what the entry holds.
    press_keys("shift+F10");
    ASSERT_TRUE(wait_until([&] { return state.entry_menu_active; }));
    press_keys("Escape");
    ASSERT_TRUE(wait_until([&] { return !state.entry_menu_active; }));
    GtkWidget* elsewhere = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Takes the focus while the entry would need it back, so the edit ends and reports its
    // unchanged text once.
    show_and_focus(elsewhere);
    EXPECT_TRUE(wait_until([&] { return !entry(); }));
    EXPECT_THAT(edits, testing::ElementsAre("report.tar.gz"));
    gtk_widget_destroy(elsewhere);
}

TEST_F(TextRenderer, OfAFileShowsItsNameOrItsMetadata)
{
    // The base fixture leaves the file layer alone, so tests with files start and stop it
    // themselves. The inner block releases the files and renderers before the shutdown.
    korvel_vfs_init();
    // The text is 3000 bytes long, and 3000 / 1024 = 2.93 is shown as 2.9 kB.
    write_file("picture.png", std::string(3000, 'x'));
    {
        const Ref<KorvelFile> file = korvel_file_get_for_uri(home_path("picture.png").c_str(), nullptr);
        ASSERT_TRUE(file);
        // The metadata line tells a size only once the record has been read with stat.
        korvel_file_refresh(file.get());
        // The argument chooses what is shown: false for the name, true for the metadata.
        const Ref<GtkCellRenderer> name = sink(korvel_meta_renderer_new(false));
        const Ref<GtkCellRenderer> metadata = sink(korvel_meta_renderer_new(true));
        // Supplied by hand, because the content is no real picture from which a size could be
        // read.
        korvel_file_set_image_meta_data(file.get(), {640, 480, true});
        for (GtkCellRenderer* renderer : {name.get(), metadata.get()})
            g_object_set(renderer, "file", file.get(), nullptr);
        EXPECT_EQ(get_property<std::string>(name.get(), "text"), "picture.png");
        EXPECT_EQ(get_property<std::string>(metadata.get(), "text"), "640x480 2.9 kB");
        EXPECT_EQ(get_property<Ref<KorvelFile>>(name.get(), "file"), file);

        // Without a file the text stays.
        g_object_set(name.get(), "file", nullptr, nullptr);
        EXPECT_EQ(get_property<std::string>(name.get(), "text"), "picture.png");
    }
    korvel_vfs_shutdown();
}

TEST_F(TextRenderer, DrawingAFileOfUnknownSizeHasItsImageSizeRead)
{
    korvel_vfs_init();
    {
        const std::string path = home_path("photo.png");
        const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 48));
        gdk_pixbuf_fill(image.get(), 0);
        ASSERT_TRUE(gdk_pixbuf_save(image.get(), path.c_str(), "png", nullptr, nullptr));
        const Ref<KorvelFile> file = korvel_file_get_for_uri(path.c_str(), nullptr);
        // Replaces the fixture's renderer, so that drawn() below works with this one.
        cell = sink(korvel_meta_renderer_new(true));
        g_object_set(cell.get(), "file", file.get(), nullptr);
        // Setting the file is not enough to have the picture read; drawing is what asks for it.
        EXPECT_FALSE(korvel_file_get_image_meta_data(file.get()));

        drawn(GtkCellRendererState(0));
        // The size arrives after the drawing is over. The assertion stops the test before an empty
        // value would be dereferenced below.
        ASSERT_TRUE(wait_until([&] { return korvel_file_get_image_meta_data(file.get()).has_value(); }));
        EXPECT_EQ(korvel_file_get_image_meta_data(file.get())->width, 64);
        EXPECT_EQ(korvel_file_get_image_meta_data(file.get())->height, 48);
        // Lets go of the renderer, and with it the file it holds, before the file layer shuts
        // down.
        cell.reset();
    }
    korvel_vfs_shutdown();
}

namespace {

// Names that take every path of the text system: wrapping, scripts, direction, marks, fallback fonts.
constexpr const char* awkward_names[] = {
    "",
    "Report 12.txt",
    "A rather long file name that has to wrap over several lines of its item.tar.gz",
    "averyveryverylongfilenamewithoutanyspaceswhatsoever_0123456789.backup",
    "日本語のファイル名とその説明.txt",
    "Ελληνικά αρχεία.odt",
    "שלום עולם, קובץ עם שם ארוך.txt",
    "ملف عربي طويل جدا للاختبار.pdf",
    "abc אבג 123 def.txt",
    "cafe\xcc\x81 e\xcc\x81te\xcc\x81 Z\xcc\xa4\xcd\x94\xcd\xa7\xcc\x91\xcc\x93"
    "a\xcc\x88\xcd\x96.txt",
    "\xf0\x9f\x98\x80 party \xf0\x9f\x8e\x89 \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f"
    "\x91\xa7.png",
    "<b>bold</b> &amp; <i>italic</i> &lt;.html",
    "two\nlines\tand a tab.txt",
};

// A width in pixels, where a negative one means no wrapping at all, together with the places where
// a line may break.
struct Wrap {
    int width;
    PangoWrapMode mode;
};
constexpr Wrap wraps[] = {{-1, PANGO_WRAP_WORD},
                          {48, PANGO_WRAP_WORD_CHAR},
                          {112, PANGO_WRAP_WORD},
                          {112, PANGO_WRAP_CHAR},
                          {1280, PANGO_WRAP_WORD_CHAR}};

// The yardstick for the bulk measurement: one ordinary layout for one text, set up with the rules
// that the bulk measurement has to keep.
KorvelTextSize plain_size(PangoContext* context, const KorvelTextJob& job)
{
    const Ref<PangoLayout> layout = adopt(pango_layout_new(context));
    // The direction then comes from the context, and so from the widget, not from the first
    // letters of the text.
    pango_layout_set_auto_dir(layout.get(), FALSE);
    // Line breaks in the text do not start new lines, so a name with a break stays one paragraph.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    // Pango counts in units of 1 / 1024 pixel: 48 becomes 49152. The -1 must not be scaled, as it
    // is the value that switches wrapping off.
    pango_layout_set_width(layout.get(), job.wrap_width < 0 ? -1 : job.wrap_width * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), job.wrap_mode);
    pango_layout_set_text(layout.get(), job.text.c_str(), -1);
    KorvelTextSize size;
    pango_layout_get_pixel_size(layout.get(), &size.width, &size.height);
    return size;
}

} // namespace

// Enough texts that several threads share them, each with a font map of its own; the widget's own font and
// direction must reach every thread.
TEST_F(TextRenderer, MeasuresManyTextsOnThreadsExactlyAsOneLayoutWould)
{
    // Letters that join in other forms after other neighbours, and conjuncts: new glyphs of known characters.
    const std::vector<std::string> joining = {"ب", "ت", "س", "ع", "ل", "م", "ن", "ه", "ي", "क", "्", "ष", "र"};
    std::vector<KorvelTextJob> jobs;
    // A round adds 13 names in 5 wraps and one mixed text, 66 jobs. The loop ends after 152
    // rounds, with 10032.
    while (jobs.size() < 10000) {
        for (const char* name : awkward_names)
            for (const Wrap& wrap : wraps)
                jobs.push_back({name + std::to_string(jobs.size() % 7), wrap.width, wrap.mode});
        // Spells a number in base 13 with the letters above, lowest digit first, so that
        // neighbours keep changing. In the first round 65 * 7919 = 514735 has the digits 0, 10, 3,
        // 0, 5, 1 and gives six letters.
        std::string mixed;
        for (std::size_t rest = jobs.size() * 7919; rest; rest /= joining.size())
            mixed += joining[rest % joining.size()];
        jobs.push_back({mixed, 112, PANGO_WRAP_WORD_CHAR});
    }

    // The empty name keeps the font that the widget has. The other two change it and also switch
    // to right to left, which then stays for the rest of the loop.
    for (const char* font : {"", "Serif Italic 13", "Monospace Bold 7"}) {
        if (*font) {
            PangoFontDescription* description = pango_font_description_from_string(font);
            gtk_widget_modify_font(tree_view, description);
            pango_font_description_free(description);
            gtk_widget_set_direction(tree_view, GTK_TEXT_DIR_RTL);
        }
        PangoContext* context = gtk_widget_get_pango_context(tree_view);
        const std::vector<KorvelTextSize> sizes = korvel_text_measure(context, jobs, 4);
        // The results are matched to the jobs by index, so the counts have to agree before the
        // loop.
        ASSERT_EQ(sizes.size(), jobs.size());
        int differing = 0;
        for (std::size_t index = 0; index < jobs.size(); ++index) {
            const KorvelTextSize expected = plain_size(context, jobs[index]);
            // All differences are counted but just the first four are printed, since one mistake
            // could affect thousands of texts.
            if (sizes[index] != expected && ++differing < 5)
                ADD_FAILURE() << font << ": " << jobs[index].text << " at " << jobs[index].wrap_width
                              << " is " << sizes[index].width << "x" << sizes[index].height << ", not "
                              << expected.width << "x" << expected.height;
        }
        EXPECT_EQ(differing, 0) << font;
    }
}

// The rows of an icon grid with more rows than it measures one at a time; each row sets its own text, wrap
// width and visibility, and the sizes must be those that the renderer gives each row alone.
TEST_F(TextRenderer, AGridMeasuringManyRowsAtOnceGetsEachRowsOwnSize)
{
    const Ref<GtkListStore> store = adopt(gtk_list_store_new(3, G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN));
    constexpr int rows = 9000;
    // Names repeat after 13 rows, widths after 5 and hidden rows after 11. These share no factor,
    // so a combination comes back only after 715 rows.
    for (int row = 0; row < rows; ++row) {
        const char* name = awkward_names[row % std::size(awkward_names)];
        gtk_list_store_insert_with_values(store.get(), nullptr, row, 0, name, 1,
                                          wraps[row % std::size(wraps)].width, 2, row % 11 != 0, -1);
    }
    GtkWidget* grid = vek_icon_view_new();
    // The window held the tree view, so it is destroyed here. The fixture's helpers work on it and
    // must not be used from here on, which is why the sizes below are asked for directly, with the
    // grid.
    gtk_container_remove(GTK_CONTAINER(window.get()), tree_view);
    gtk_container_add(GTK_CONTAINER(window.get()), grid);
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    g_object_set(icon, "stock-id", GTK_STOCK_DIRECTORY, nullptr);
    // Packed first, so the icon is cell 0 and the text cell 1; the loop below relies on that
    // index.
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(grid), icon, FALSE);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(grid), cell.get(), FALSE);
    gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(grid), cell.get(), "text", 0, "wrap-width", 1, "visible",
                                   2, nullptr);
    g_object_set(cell.get(), "follow-state", TRUE, "xpad", 3, "ypad", 1, "wrap-mode", PANGO_WRAP_WORD_CHAR,
                 nullptr);
    vek_icon_view_set_model(VEK_ICON_VIEW(grid), GTK_TREE_MODEL(store.get()));
    gtk_widget_show(grid);
    VekIconView* view = VEK_ICON_VIEW(grid);
    // The layout is finished once the order is current and no layout timer is waiting. Before that
    // the items may lack their final sizes.
    ASSERT_TRUE(wait_until([&] { return view->state.order_current && !view->state.layout_timer.pending(); }));

    int checked = 0;
    for (IconViewItem* item = view->state.items.first(); item; item = ItemList<IconViewItem>::next(item)) {
        // A copy of what the bulk measurement stored. The next line loads the row's own values
        // into the shared renderer, which can then be asked about that row alone.
        const grid::CellBox measured = item->cells[1];
        icon_view::set_cell_data(view, item);
        EXPECT_EQ(measured.visible, compat_gtk_cell_renderer_get_visible(cell.get()));
        // Hidden rows are checked for their visibility, but have no size to compare.
        if (!measured.visible)
            continue;
        int width = 0;
        int height = 0;
        gtk_cell_renderer_get_size(cell.get(), grid, nullptr, nullptr, nullptr, &width, &height);
        EXPECT_EQ(measured.box.width, width) << icon_view::index_of(item);
        EXPECT_EQ(measured.box.height, height) << icon_view::index_of(item);
        ++checked;
    }
    // Rows 0, 11, 22 and so on are hidden. Rounding up 9000 / 11 gives 819 of them, so 8181 must
    // have been compared; a grid that had lost items would fail here.
    EXPECT_EQ(checked, rows - (rows + 10) / 11);
}

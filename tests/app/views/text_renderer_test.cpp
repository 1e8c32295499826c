#include "app/views/text_renderer.h"

#include "app/views/meta_renderer.h"
#include "base/property.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"
#include "widgets/compat.h"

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
        cell = sink(korvel_text_renderer_new());
    }
    ~TextRenderer() override { gtk_widget_destroy(window.get()); }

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
        const int height =
            PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
        pango_font_metrics_unref(metrics);
        return height;
    }

    // How many pixels of the colour the cell draws on a white canvas; without a colour, how many it draws.
    int drawn(GtkCellRendererState flags, std::optional<guint32> rgb = std::nullopt)
    {
        GdkPixmap* canvas = gdk_pixmap_new(tree_view->window, canvas_size, canvas_size, -1);
        {
            const Cairo cr(gdk_cairo_create(canvas));
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_paint(cr.get());
        }
        GdkRectangle area{5, 5, canvas_size - 10, canvas_size - 10};
        gtk_cell_renderer_render(cell.get(), canvas, tree_view, &area, &area, &area, flags);
        const Ref<GdkPixbuf> image = adopt(
            gdk_pixbuf_get_from_drawable(nullptr, canvas, nullptr, 0, 0, 0, 0, canvas_size, canvas_size));
        g_object_unref(canvas);
        int count = 0;
        for (int y = 0; y < canvas_size; ++y) {
            for (int x = 0; x < canvas_size; ++x) {
                const guchar* pixel =
                    gdk_pixbuf_get_pixels(image.get()) + y * gdk_pixbuf_get_rowstride(image.get()) + x * 3;
                const guint32 found = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
                count += rgb ? found == *rgb : found != 0xffffff;
            }
        }
        return count;
    }

    static guint32 rgb_of(const GdkColor& color)
    {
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
        gtk_list_store_insert_with_values(store.get(), nullptr, 0, 0, "report.tar.gz", -1);
        gtk_list_store_insert_with_values(store.get(), nullptr, 1, 0, ".bashrc", -1);
        gtk_tree_view_set_model(GTK_TREE_VIEW(tree_view), GTK_TREE_MODEL(store.get()));
        g_object_set(cell.get(), "mode", GTK_CELL_RENDERER_MODE_EDITABLE, nullptr);
        column = gtk_tree_view_column_new_with_attributes("Name", cell.get(), "text", 0, nullptr);
        gtk_tree_view_append_column(GTK_TREE_VIEW(tree_view), column);
        settle();
    }

    GtkEntry* edit(int row)
    {
        const TreePath path(gtk_tree_path_new_from_indices(row, -1));
        gtk_widget_grab_focus(tree_view);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(tree_view), path.get(), column, TRUE);
        EXPECT_TRUE(wait_until([&] { return entry() && gtk_widget_has_focus(GTK_WIDGET(entry())); }));
        return entry();
    }

    GtkEntry* entry() { return GTK_ENTRY(KORVEL_TEXT_RENDERER(cell.get())->state.entry.get()); }

    static std::pair<int, int> selection(GtkEntry* entry)
    {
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
    const int empty = size_of().width;
    ASSERT_GT(empty, 0) << "room for two characters";
    g_object_set(cell.get(), "text", "ab", nullptr);
    const int two = size_of().width;
    EXPECT_EQ(two, 2 * empty) << "each character as wide as the font's average";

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
    int line_width = 0;
    int padding = 0;
    gtk_widget_style_get(tree_view, "focus-line-width", &line_width, "focus-padding", &padding, nullptr);
    const int focus = line_width + padding;
    ASSERT_GT(focus, 0);
    g_object_set(cell.get(), "text", "Pictures", "wrap-width", 200, "xpad", 3, "ypad", 2, nullptr);
    const GdkRectangle plain = size_of();
    g_object_set(cell.get(), "follow-state", TRUE, nullptr);
    const GdkRectangle framed = size_of();
    EXPECT_EQ(framed.width, plain.width + 2 * focus);
    EXPECT_EQ(framed.height, plain.height + 2 * focus);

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
    gtk_widget_grab_focus(tree_view);
    ASSERT_TRUE(wait_until([&] { return gtk_widget_has_focus(tree_view); }));
    const guint32 box = rgb_of(tree_view->style->base[GTK_STATE_SELECTED]);
    const guint32 text = rgb_of(tree_view->style->text[GTK_STATE_NORMAL]);
    g_object_set(cell.get(), "text", "Pictures", nullptr);

    EXPECT_GT(drawn(GtkCellRendererState(), text), 0) << "the text itself";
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
    const int plain = drawn(GTK_CELL_RENDERER_PRELIT);
    ASSERT_GT(plain, 0);
    g_object_set(cell.get(), "follow-prelit", TRUE, nullptr);
    EXPECT_GT(drawn(GTK_CELL_RENDERER_PRELIT), plain);
    EXPECT_EQ(drawn(GtkCellRendererState()), plain);
}

TEST_F(TextRenderer, ForgetsTheWidgetWhenItGoes)
{
    g_object_set(cell.get(), "text", "Pictures", nullptr);
    size_of();
    ASSERT_EQ(KORVEL_TEXT_RENDERER(cell.get())->state.widget, tree_view);
    gtk_widget_destroy(window.get());
    EXPECT_EQ(KORVEL_TEXT_RENDERER(cell.get())->state.widget, nullptr);
    window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
}

TEST_F(Editing, PreselectsTheNameWithoutItsLastExtension)
{
    const struct {
        int row;
        std::pair<int, int> selected;
    } cases[] = {{0, {0, 10}}, {1, {0, 7}}};
    for (const auto& [row, selected] : cases) {
        GtkEntry* entry = edit(row);
        ASSERT_TRUE(entry);
        EXPECT_EQ(selection(entry), selected) << gtk_entry_get_text(entry);
        press_keys("Escape");
        EXPECT_TRUE(wait_until([&] { return !this->entry(); }));
    }
}

TEST_F(Editing, ReportsTheNewTextUnlessCancelled)
{
    std::vector<std::pair<std::string, std::string>> edits;
    const Connection edited = connect_signal(
        cell.get(), "edited", [&](const char* path, const char* text) { edits.emplace_back(path, text); });
    ASSERT_TRUE(edit(1));
    type_text("profile");
    press_keys("Escape");
    ASSERT_TRUE(wait_until([&] { return !entry(); }));
    EXPECT_TRUE(edits.empty());

    ASSERT_TRUE(edit(0));
    type_text("summary");
    press_keys("Return");
    ASSERT_TRUE(wait_until([&] { return !entry(); }));
    EXPECT_THAT(edits, testing::ElementsAre(std::pair<std::string, std::string>("0", "summary.gz")));
}

TEST_F(Editing, OutlivesItsContextMenuWhileTheEntryGetsTheFocusBack)
{
    std::vector<std::string> edits;
    const Connection edited = connect_signal(
        cell.get(), "edited", [&](const char*, const char* text) { edits.emplace_back(text); });
    auto& state = KORVEL_TEXT_RENDERER(cell.get())->state;
    GtkEntry* field = edit(0);
    ASSERT_TRUE(field);

    press_keys("shift+F10");
    ASSERT_TRUE(wait_until([&] { return state.entry_menu_active; }));
    press_keys("Escape");
    ASSERT_TRUE(
        wait_until([&] { return !state.entry_menu_active && state.entry_menu_popdown_timer.pending(); }));
    ASSERT_TRUE(wait_until([&] { return !state.entry_menu_popdown_timer.pending(); }));
    EXPECT_EQ(entry(), field) << "still editing";
    EXPECT_TRUE(edits.empty());

    // Once the menu is gone and the focus is elsewhere, editing ends with what the entry holds.
    press_keys("shift+F10");
    ASSERT_TRUE(wait_until([&] { return state.entry_menu_active; }));
    press_keys("Escape");
    ASSERT_TRUE(wait_until([&] { return !state.entry_menu_active; }));
    GtkWidget* elsewhere = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    show_and_focus(elsewhere);
    EXPECT_TRUE(wait_until([&] { return !entry(); }));
    EXPECT_THAT(edits, testing::ElementsAre("report.tar.gz"));
    gtk_widget_destroy(elsewhere);
}

TEST_F(TextRenderer, OfAFileShowsItsNameOrItsMetadata)
{
    korvel_vfs_init();
    write_file("picture.png", std::string(3000, 'x'));
    {
        const Ref<KorvelFile> file = korvel_file_get_for_uri(home_path("picture.png").c_str(), nullptr);
        ASSERT_TRUE(file);
        // The metadata line tells a size only once the record has been read with stat.
        korvel_file_refresh(file.get());
        const Ref<GtkCellRenderer> name = sink(korvel_meta_renderer_new(false));
        const Ref<GtkCellRenderer> metadata = sink(korvel_meta_renderer_new(true));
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

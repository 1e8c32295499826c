/*
 * Checks the toolkit helpers one by one: texts and times, picture scaling, signal handlers,
 * actions and tree models, text attributes, dialog parents, popup menus and stock icons. The pure
 * helpers are run over tables of cases, and the message of a failed row names its input. The tests
 * that need windows or the icon theme call start_toolkit() first. Expected dates are formatted at
 * run time from the same instants that the helper is given, since the current day and the locale
 * decide how they look.
 */
#include "app/core/toolkit.h"

#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/wait.h"

#include <gmock/gmock.h>
// After the test library, whose names the X headers would shadow.
#include <gdk/gdkx.h>

#include <ctime>

namespace {

std::string local_time(const char* format, time_t time)
{
    struct tm parts;
    localtime_r(&time, &parts);
    char buffer[256];
    strftime(buffer, sizeof buffer, format, &parts);
    return buffer;
}

// Noon of the day that lies `days` before today, in local time.
time_t noon_days_ago(int days)
{
    const time_t now = time(nullptr);
    struct tm parts;
    localtime_r(&now, &parts);
    // The day may fall below 1 or beyond the month's end, and mktime() carries it over: 7 days
    // ahead of 28 June is day 35, which becomes 5 July.
    parts.tm_mday -= days;
    // At noon a shift of an hour can't move the time into a neighbouring day.
    parts.tm_hour = 12;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Makes mktime() work out summer time for the resulting day. Today's flag would put the time
    // an hour off when the clocks change in between.
    parts.tm_isdst = -1;
    return mktime(&parts);
}

} // namespace

TEST(Toolkit, TellsWhatLooksLikeAnUri)
{
    // A scheme starts with a letter, goes on with letters, digits, plus, dot or minus, and ends at
    // a colon; nothing has to follow the colon. The refused rows break this by a missing colon, a
    // space or a leading digit.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"file:///home/user", true}, {"sftp://host/path", true}, {"svn+ssh:", true},   {"x-a.b-c:rest", true},
        {"/home/user", false},       {"my file:1", false},       {"1http://a", false}, {"", false},
        {"noscheme", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(korvel_util_looks_like_an_uri(each.text), each.expected) << each.text;
}

TEST(Toolkit, ReadsTimesInTheLocalZone)
{
    setenv("TZ", "Europe/Berlin", true);
    // The C library keeps the zone it has read, so a change of TZ has to be announced.
    tzset();
    // Berlin is two hours ahead of UTC in July, so this is 10:30 UTC; in the next line it is one
    // hour ahead, which gives 11:30 UTC.
    EXPECT_EQ(korvel_util_time_from_rfc3339("2024-07-01T12:30:00"), 1719829800) << "summer time";
    EXPECT_EQ(korvel_util_time_from_rfc3339("2024-01-01T12:30:00"), 1704108600);
    EXPECT_EQ(korvel_util_time_from_rfc3339("yesterday"), 0);
    // A date without a time is refused like any other text that can't be read, with 0 as the
    // answer.
    EXPECT_EQ(korvel_util_time_from_rfc3339("2024-01-01"), 0);
    // The zone belongs to the whole process, so later tests would otherwise run in Berlin time.
    setenv("TZ", "UTC", true);
    tzset();
}

TEST(Toolkit, HumanizesFileTimesByTheirDay)
{
    const time_t today = noon_days_ago(0);
    const time_t yesterday = noon_days_ago(1);
    const time_t three_days_ago = noon_days_ago(3);
    const time_t last_month = noon_days_ago(40);
    const time_t next_week = noon_days_ago(-7);
    // The day decides the form: today and yesterday by name, three days ago by weekday, 40 days
    // ago by date. A day in the coming week is also given by date, since a bare weekday would read
    // as one that has passed. Time 0 stands for an unknown time.
    const struct {
        time_t time;
        KorvelDateStyle style;
        std::string expected;
    } cases[] = {
        {today, KORVEL_DATE_STYLE_SIMPLE, "Today"},
        {today, KORVEL_DATE_STYLE_SHORT, "Today at " + local_time("%X", today)},
        {yesterday, KORVEL_DATE_STYLE_SIMPLE, "Yesterday"},
        {yesterday, KORVEL_DATE_STYLE_SHORT, "Yesterday at " + local_time("%X", yesterday)},
        {three_days_ago, KORVEL_DATE_STYLE_SIMPLE, local_time("%A", three_days_ago)},
        {three_days_ago, KORVEL_DATE_STYLE_SHORT, local_time("%A at %X", three_days_ago)},
        {last_month, KORVEL_DATE_STYLE_SIMPLE, local_time("%x", last_month)},
        {last_month, KORVEL_DATE_STYLE_SHORT, local_time("%x at %X", last_month)},
        {next_week, KORVEL_DATE_STYLE_SIMPLE, local_time("%x", next_week)},
        {last_month, KORVEL_DATE_STYLE_ISO, local_time("%Y-%m-%d %H:%M:%S", last_month)},
        {last_month, KORVEL_DATE_STYLE_LONG, local_time("%c", last_month)},
        {0, KORVEL_DATE_STYLE_ISO, "Unknown"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(korvel_util_humanize_file_time(each.time, each.style), each.expected) << each.time;
}

TEST(Toolkit, ScalesPixbufsToFitKeepingTheirShape)
{
    // The side that has to shrink more sets the scale for both: 200 by 100 into 50 by 50 shrinks
    // by 4 and 2, so 4 is used and the result is 50 by 25. For 300 by 100 into 10 by 10 the height
    // of 3.33 becomes 3, and for 1000 by 1 it would be 0.01 but is kept at 1, as a pixbuf can't
    // have an empty side.
    const struct {
        int source_width, source_height, width, height;
        int expected_width, expected_height;
    } cases[] = {
        {200, 100, 50, 50, 50, 25}, {100, 200, 50, 50, 25, 50}, {300, 100, 10, 10, 10, 3},
        {1000, 1, 10, 10, 10, 1},   {64, 64, 32, 16, 16, 16},
    };
    for (const auto& each : cases) {
        const Ref<GdkPixbuf> source =
            adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, each.source_width, each.source_height));
        const Ref<GdkPixbuf> scaled = korvel_gdk_pixbuf_scale_ratio(source.get(), each.width, each.height);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(gdk_pixbuf_get_width(scaled.get()), each.expected_width) << each.source_width;
        EXPECT_EQ(gdk_pixbuf_get_height(scaled.get()), each.expected_height) << each.source_height;
    }

    const Ref<GdkPixbuf> source = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 4, 4));
    // Has to stand before the call, during which the message is logged. The refused call returns
    // no pixbuf.
    const ExpectLog refused("width > 0");
    EXPECT_FALSE(korvel_gdk_pixbuf_scale_ratio(source.get(), 0, 4));
}

TEST(Toolkit, MatchesHandlersByFunctionAndData)
{
    const Ref<GtkAdjustment> adjustment = sink(GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 10, 1, 1, 0)));
    int mine = 0;
    int theirs = 0;
    // The plus turns the lambda into a plain function pointer, which can be cast for the signal
    // calls and compared by them. Both handlers share this function, so only the data tells them
    // apart.
    const auto count = +[](GtkAdjustment*, int* counter) { ++*counter; };
    g_signal_connect(adjustment.get(), "value-changed", G_CALLBACK(count), &mine);
    g_signal_connect(adjustment.get(), "value-changed", G_CALLBACK(count), &theirs);

    korvel_signal_handlers_block_by_func(adjustment.get(), reinterpret_cast<gpointer>(count), &mine);
    // Each value differs from the one before, as the adjustment emits "value-changed" only for a
    // real change. The first reaches `theirs` alone, the second both, the third `mine` alone,
    // which makes 2 for each.
    gtk_adjustment_set_value(adjustment.get(), 1);
    korvel_signal_handlers_unblock_by_func(adjustment.get(), reinterpret_cast<gpointer>(count), &mine);
    gtk_adjustment_set_value(adjustment.get(), 2);
    korvel_signal_handlers_disconnect_by_func(adjustment.get(), reinterpret_cast<gpointer>(count), &theirs);
    gtk_adjustment_set_value(adjustment.get(), 3);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(theirs, 2);
}

TEST(Toolkit, FindsActionsAndTheLastRow)
{
    const Ref<GtkUIManager> manager = adopt(gtk_ui_manager_new());
    const Ref<GtkActionGroup> first = adopt(gtk_action_group_new("first"));
    const Ref<GtkActionGroup> second = adopt(gtk_action_group_new("second"));
    const Ref<GtkAction> open = adopt(gtk_action_new("open", "Open", nullptr, nullptr));
    const Ref<GtkAction> close = adopt(gtk_action_new("close", "Close", nullptr, nullptr));
    gtk_action_group_add_action(first.get(), open.get());
    gtk_action_group_add_action(second.get(), close.get());
    gtk_ui_manager_insert_action_group(manager.get(), first.get(), 0);
    gtk_ui_manager_insert_action_group(manager.get(), second.get(), 1);

    // The action sits in the second group, so the search has to go on past the first.
    EXPECT_EQ(korvel_gtk_ui_manager_get_action_by_name(manager.get(), "close"), close.get());
    EXPECT_EQ(korvel_gtk_ui_manager_get_action_by_name(manager.get(), "none"), nullptr);
    korvel_gtk_action_group_set_action_sensitive(second.get(), "close", false);
    EXPECT_FALSE(gtk_action_get_sensitive(close.get()));
    korvel_gtk_action_set_tooltip(open.get(), "Open %d files", 3);
    EXPECT_EQ(get_property<std::string>(open.get(), "tooltip"), "Open 3 files");

    const Ref<GtkListStore> store = adopt(gtk_list_store_new(1, G_TYPE_INT));
    // An empty model has no last row and gives an empty path.
    EXPECT_FALSE(korvel_gtk_tree_model_get_last_path(GTK_TREE_MODEL(store.get())));
    for (int row = 0; row < 3; ++row)
        gtk_list_store_insert_with_values(store.get(), nullptr, -1, 0, row, -1);
    const TreePath last = korvel_gtk_tree_model_get_last_path(GTK_TREE_MODEL(store.get()));
    ASSERT_TRUE(last);
    // Rows count from 0, so the last of three is 2.
    EXPECT_EQ(gtk_tree_path_get_indices(last.get())[0], 2);
}

TEST(Toolkit, AttributeListsAreSharedAndCoverTheText)
{
    // Both calls return the same list, not two equal ones, so callers must not change it.
    EXPECT_EQ(korvel_pango_attr_list_bold(), korvel_pango_attr_list_bold());
    PangoAttrIterator* iterator = pango_attr_list_get_iterator(korvel_pango_attr_list_small_italic());
    int start = -1;
    int end = -1;
    pango_attr_iterator_range(iterator, &start, &end);
    const auto* scale =
        reinterpret_cast<PangoAttrFloat*>(pango_attr_iterator_get(iterator, PANGO_ATTR_SCALE));
    const auto* style = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iterator, PANGO_ATTR_STYLE));
    EXPECT_EQ(start, 0);
    // An end of G_MAXINT makes the attributes apply to a text of any length.
    EXPECT_EQ(end, G_MAXINT);
    ASSERT_TRUE(scale && style);
    EXPECT_DOUBLE_EQ(scale->value, 1 / 1.2);
    EXPECT_EQ(style->value, PANGO_STYLE_ITALIC);
    pango_attr_iterator_destroy(iterator);
}

TEST(Toolkit, ResolvesDialogParents)
{
    start_toolkit();
    // A pointer that is neither null nor valid, never followed: a null afterwards shows that the
    // call has written the result itself.
    GtkWindow* toplevel = reinterpret_cast<GtkWindow*>(1);
    EXPECT_EQ(korvel_util_parse_parent(nullptr, &toplevel), gdk_screen_get_default());
    EXPECT_EQ(toplevel, nullptr);

    const Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWidget* button = gtk_button_new();
    gtk_container_add(GTK_CONTAINER(window.get()), button);
    EXPECT_EQ(korvel_util_parse_parent(button, &toplevel), gtk_widget_get_screen(window.get()));
    EXPECT_EQ(toplevel, GTK_WINDOW(window.get()));
    // The test hasn't shown the window, so it is the call that makes the parent visible.
    EXPECT_TRUE(gtk_widget_get_visible(window.get()));

    const Ref<GtkWidget> loose = sink(gtk_button_new());
    // The result still points to the window from the call before, so the null below shows that a
    // widget outside any window clears it.
    korvel_util_parse_parent(loose.get(), &toplevel);
    EXPECT_EQ(toplevel, nullptr);
    // GTK keeps a reference of its own to a toplevel window until it is destroyed, so dropping
    // ours would not be enough.
    gtk_widget_destroy(window.get());
}

TEST(Toolkit, RunsAPopupMenuUntilItCloses)
{
    start_toolkit();
    const Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    show_and_focus(window.get());
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("Item"));
    gtk_widget_show_all(menu);
    // Keeps the menu alive for the check after the run, whatever closing it releases.
    const Ref<GtkWidget> held = retain(menu);
    // Closes the menu from inside the nested loop once it is on the screen.
    const Source closer = Source::timeout(10, [menu] {
        // Returning true keeps the timer going. Closing a menu that isn't on the screen yet would
        // come too early to end the loop, so it looks again every 10 milliseconds.
        if (!gtk_widget_get_mapped(menu))
            return true;
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return false;
    });
    korvel_gtk_menu_run(GTK_MENU(menu), window.get(), nullptr, nullptr, 0, gtk_get_current_event_time());
    EXPECT_FALSE(gtk_widget_get_mapped(menu));
    gtk_widget_destroy(window.get());
}

TEST(Toolkit, ReturnsAtOnceFromAPopupMenuThatCannotGrab)
{
    start_toolkit();
    const Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    show_and_focus(window.get());
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label("Item"));
    gtk_widget_show_all(menu);
    bool had_to_close = false;
    // Ends the run after ten seconds if the menu opens after all, so that the test fails by its
    // flag instead of hanging.
    const Source deadline = Source::timeout_once(10000, [&] {
        had_to_close = true;
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    });
    // The server refuses a grab dated after its own clock.
    const guint32 future = gdk_x11_get_server_time(gtk_widget_get_window(window.get())) + 3600000;
    korvel_gtk_menu_run(GTK_MENU(menu), window.get(), nullptr, nullptr, 0, future);
    EXPECT_FALSE(had_to_close);
    gtk_widget_destroy(window.get());
}

TEST(Toolkit, RegistersTheStockIconsThatCanBeLoaded)
{
    // The theme has the home folder's icon by today's name, and none of the others.
    const Ref<GdkPixbuf> square = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, 48, 48));
    gdk_pixbuf_fill(square.get(), 0x336699ff);
    make_folder(".icons/hicolor/48x48/apps");
    // The icon is written before the toolkit is started and the stock icons are registered, so
    // that the theme can find it.
    ASSERT_TRUE(gdk_pixbuf_save(square.get(), home_path(".icons/hicolor/48x48/apps/user-home.png").c_str(),
                                "png", nullptr, nullptr));
    start_toolkit();
    // Icons that the theme lacks are reported in the log and left out, while the rest are still
    // registered.
    const ExpectLog missing("Failed to load theme icon");
    korvel_stock_init();
    EXPECT_TRUE(gtk_icon_factory_lookup_default("korvel-home"));
    EXPECT_FALSE(gtk_icon_factory_lookup_default("korvel-shortcuts"));

    // A factory that isn't added to the default ones, so the lookup sees nothing but this
    // insertion.
    const Ref<GtkIconFactory> factory = adopt(gtk_icon_factory_new());
    korvel_gtk_icon_factory_insert_icon(factory.get(), "test-folder", "gnome-fs-directory");
    EXPECT_TRUE(gtk_icon_factory_lookup(factory.get(), "test-folder"));
}

// Drags from the view and drops on it, with a peer window of real drag sources and targets beside it and the
// pointer moved by real input.
#include "app/core/icons/icon_renderer.h"
#include "app/views/standard_view_private.h"
#include "base/list.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/source.h"
#include "support/logs.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "view_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

using testing::ElementsAre;

namespace {

// A window with one area that drags what it is given, and one that takes drops of URI lists.
class Peer {
public:
    // The homogeneous box gives the two areas equal halves, the source above and the target below.
    // The window is placed to the right so that drags can pass between it and the view.
    Peer()
    {
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_move(GTK_WINDOW(window.get()), 800, 100);
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 200, 300);
        GtkWidget* box = gtk_vbox_new(true, 0);
        gtk_container_add(GTK_CONTAINER(window.get()), box);
        source = gtk_event_box_new();
        target = gtk_event_box_new();
        gtk_box_pack_start(GTK_BOX(box), source, true, true, 0);
        gtk_box_pack_start(GTK_BOX(box), target, true, true, 0);

        static const GtkTargetEntry uri_list[] = {{const_cast<char*>("text/uri-list"), 0, 0}};
        // With all the defaults GTK itself answers the motion, requests the data and finishes the
        // drag, so the handler below only stores what arrives. Copy is the one action accepted.
        gtk_drag_dest_set(target, GTK_DEST_DEFAULT_ALL, uri_list, 1, GDK_ACTION_COPY);
        // The length is passed along because the data is a block of bytes, not a C string.
        handlers.push_back(connect_signal(
            target, "drag-data-received",
            [this](GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint) {
                received.assign(reinterpret_cast<const char*>(data->data), std::size_t(data->length));
            }));
        // For a direct save the proposed name is written on the source window as the drag begins,
        // so it is there before a target can look for it. The window is kept for reading the
        // property after the drag.
        handlers.push_back(connect_signal(source, "drag-begin", [this](GdkDragContext* context) {
            ++begun;
            source_window = context->source_window;
            if (!direct_save_name.empty())
                gdk_property_change(context->source_window, gdk_atom_intern("XdndDirectSave0", false),
                                    gdk_atom_intern("text/plain", false), 8, GDK_PROP_MODE_REPLACE,
                                    reinterpret_cast<const guchar*>(direct_save_name.data()),
                                    gint(direct_save_name.size()));
        }));
        // In a direct save the request for data is the signal to save: the file is written first,
        // and the reply is the one-letter result instead of the payload.
        handlers.push_back(connect_signal(
            source, "drag-data-get", [this](GdkDragContext* context, GtkSelectionData* data, guint, guint) {
                std::string reply = payload;
                if (!direct_save_name.empty())
                    reply = save_directly(context);
                gtk_selection_data_set(data, data->target, 8, reinterpret_cast<const guchar*>(reply.data()),
                                       gint(reply.size()));
            }));
        handlers.push_back(connect_signal(source, "drag-end", [this](GdkDragContext*) { ++ended; }));

        show_and_focus(window.get());
    }
    // GTK holds its own reference to a toplevel window, so letting go of ours would not close it.
    ~Peer() { gtk_widget_destroy(window.get()); }

    // The data that the source offers as `type`.
    void offer(const char* type, std::string data, GdkModifierType button = GDK_BUTTON1_MASK)
    {
        // Calling this again replaces the earlier offer, which lets one test try several. ASK is
        // among the actions because GTK suggests it for drags with the right button, when the
        // target is to ask the user.
        const GtkTargetEntry targets[] = {{const_cast<char*>(type), 0, 0}};
        gtk_drag_source_set(
            source, button, targets, 1,
            GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK));
        payload = std::move(data);
    }

    // The source window's direct-save property, as the target last left it.
    std::string direct_save_property()
    {
        // Needs a drag to have begun, since that sets the window. A property that exists but is
        // empty gives an empty string, which differs from the marker for a missing one.
        GdkAtom type = GDK_NONE;
        gint format = 0;
        gint length = 0;
        guchar* data = nullptr;
        if (!gdk_property_get(source_window, gdk_atom_intern("XdndDirectSave0", false),
                              gdk_atom_intern("text/plain", false), 0, 1024, false, &type, &format, &length,
                              &data))
            return "<none>";
        const std::string text(reinterpret_cast<const char*>(data), std::size_t(length));
        g_free(data);
        return text;
    }

    // Saves `saved_content` where the target's answer in the window's property says.
    std::string save_directly(GdkDragContext* context)
    {
        // By now the target has replaced the proposed name in the property with the full URI of
        // the place to save to.
        GdkAtom type = GDK_NONE;
        gint format = 0;
        gint length = 0;
        guchar* data = nullptr;
        gdk_property_get(context->source_window, gdk_atom_intern("XdndDirectSave0", false),
                         gdk_atom_intern("text/plain", false), 0, 1024, false, &type, &format, &length,
                         &data);
        const std::string uri(reinterpret_cast<const char*>(data), std::size_t(length));
        g_free(data);
        // Recorded before a failure is simulated, so a test can still see which place was answered
        // when nothing was saved.
        saved_to = uri;
        if (fail_save)
            return "F";
        // The conversion gives null for anything but a valid local file URI, and that is reported
        // as an error just like a failed write.
        const Owned<char, g_free> filename(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
        return filename && g_file_set_contents(filename.get(), saved_content.c_str(), -1, nullptr) ? "S"
                                                                                                   : "E";
    }

    Ref<GtkWidget> window;
    GtkWidget* source = nullptr;
    GtkWidget* target = nullptr;
    std::vector<Connection> handlers;
    std::string payload;
    std::string received;
    std::string direct_save_name;
    // Null until the first drag begins.
    GdkWindow* source_window = nullptr;
    std::string saved_content = "saved";
    // Stays empty as long as no target has asked for a direct save.
    std::string saved_to;
    bool fail_save = false;
    // These count rather than flag, so a caller can note the number before its own drag and wait
    // for it to grow, even when the peer has dragged before.
    int begun = 0;
    int ended = 0;
};

// The popup menus that are up.
std::vector<GtkWidget*> open_menus()
{
    // A popup menu sits in a toplevel window of its own, so all toplevels are searched. Menus also
    // exist while hidden, and the mapped state tells which are really up.
    std::vector<GtkWidget*> menus;
    for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels()))
        for (GtkWidget* menu : find_widgets(toplevel, GTK_TYPE_MENU))
            if (gtk_widget_get_mapped(menu))
                menus.push_back(menu);
    return menus;
}

// Joins a view of the work folder with the peer window. The peer is a member, so it is already on
// the screen when the constructor's body shows the folder, and elsewhere/dropped.txt gives the
// tests a file from outside that folder.
class ViewDnd : public ViewWindow {
protected:
    ViewDnd()
    {
        write_file("work/a.txt", "alpha");
        make_folder("work/folder");
        write_file("elsewhere/dropped.txt", "dropped");
        show_folder("work");
    }

    void drag_from_peer(ScreenPoint to)
    {
        // Leaves the button held down over the destination, so the caller decides between drop()
        // and cancelling with Escape.
        const int begun = peer.begun;
        drag_pointer(center_of(peer.source), to);
        EXPECT_TRUE(wait_until([&] { return peer.begun > begun; })) << "the drag did not start";
        // The view answers once it has the data.
        settle();
        // A pointer that rests sends no motion, so it goes one pixel aside and back, for example
        // from 400 to 401 to 400, to make the view judge the place again with the data at hand.
        move_pointer({to.x + 1, to.y});
        move_pointer(to);
    }

    void drop()
    {
        // The end of the drag means that the data was handed over, not that a copy is complete;
        // tests of copied files wait for the file itself.
        const int ended = peer.ended;
        release_button();
        EXPECT_TRUE(wait_until([&] { return peer.ended > ended; }));
    }

    KorvelFile* drop_file()
    {
        // Gives null when no file is marked. The tests only compare the pointer.
        return get_property<Ref<KorvelFile>>(view->state.icon_renderer.get(), "drop-file").get();
    }

    Peer peer;
};

TEST_F(ViewDnd, ADraggedSelectionIsOfferedAsURIsEndedByCRLF)
{
    select({"a.txt"});
    drag_pointer(item_point("a.txt"), center_of(peer.target));
    release_button();
    ASSERT_TRUE(wait_until([&] { return !peer.received.empty(); }));
    EXPECT_EQ(peer.received, "file://" + home_path("work/a.txt") + "\r\n");
    // The drag copies; nothing is deleted at the source.
    EXPECT_EQ(read_file("work/a.txt"), "alpha");
}

TEST_F(ViewDnd, FilesOverAFolderMarkItAndOverAPlainFileMarkTheWholeView)
{
    peer.offer("text/uri-list", "file://" + home_path("elsewhere/dropped.txt") + "\r\n");
    drag_from_peer(item_point("folder"));
    // Over a folder the icon alone is marked and the frame around the view stays off.
    EXPECT_TRUE(wait_until([&] { return drop_file() == file("work/folder").get(); }));
    EXPECT_FALSE(view->state.drop_highlight);

    move_pointer(item_point("a.txt"));
    // A plain file cannot take the drop, so the target becomes the shown folder itself, together
    // with the highlight of the whole view.
    EXPECT_TRUE(wait_until([&] { return drop_file() == file("work").get(); }));
    EXPECT_TRUE(view->state.drop_highlight);
    save_screenshot("drop-highlight");

    // Cancelling must clear both marks, and with the drag already over the release drops nothing.
    press_keys("Escape");
    release_button();
    EXPECT_TRUE(wait_until([&] { return !view->state.drop_highlight && !drop_file(); }));
}

TEST_F(ViewDnd, DroppedFilesGoIntoTheFolderUnderThePointer)
{
    peer.offer("text/uri-list", "file://" + home_path("elsewhere/dropped.txt") + "\r\n");
    drag_from_peer(item_point("folder"));
    drop();
    EXPECT_TRUE(wait_until([] { return read_file("work/folder/dropped.txt") == "dropped"; }));
}

TEST_F(ViewDnd, ARightButtonDropAsksWhatToDo)
{
    // Plain paths, as some programs offer them, are taken as well.
    peer.offer("text/uri-list", home_path("elsewhere/dropped.txt") + "\n", GDK_BUTTON3_MASK);
    std::vector<std::string> offered;
    // The drop opens a menu that waits for an answer, so a timer set up beforehand gives it. It
    // looks every 10 milliseconds until a menu is up, handles that one and then stops.
    const Source chooser = Source::timeout(10, [&] {
        for (GtkWidget* menu : open_menus()) {
            // The labels are collected in a pass of their own, before an item is activated and the
            // menu can change.
            for (GtkWidget* item :
                 take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu))))
                if (GTK_IS_BIN(item) && GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(item))))
                    offered.emplace_back(gtk_label_get_label(GTK_LABEL(gtk_bin_get_child(GTK_BIN(item)))));
            for (GtkWidget* item :
                 take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu))))
                if (GTK_IS_BIN(item) && GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(item))) &&
                    gtk_label_get_label(GTK_LABEL(gtk_bin_get_child(GTK_BIN(item)))) ==
                        std::string("_Copy here"))
                    gtk_menu_item_activate(GTK_MENU_ITEM(item));
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
            return false;
        }
        return true;
    });
    // Does by hand what drag_from_peer does, because that helper drags with the left button.
    drag_pointer(center_of(peer.source), empty_point(), 3);
    settle();
    move_pointer(empty_point());
    release_button(3);
    EXPECT_TRUE(wait_until([] { return read_file("work/dropped.txt") == "dropped"; }));
    EXPECT_THAT(offered, testing::IsSupersetOf({"_Copy here", "_Move here", "_Link here"}));
    EXPECT_EQ(read_file("elsewhere/dropped.txt"), "dropped");
}

TEST_F(ViewDnd, ADragNearTheLowerEdgeScrollsTheView)
{
    for (int index = 0; index < 300; ++index)
        write_file("work/file-" + std::to_string(index));
    // The 300 new files join a.txt and the folder, which makes 302.
    ASSERT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(view->state.model.get()) == 302; }));
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(view));
    // Scrolling can be seen only if the content is taller than the visible page.
    ASSERT_TRUE(wait_until(
        [&] { return gtk_adjustment_get_upper(vertical) > gtk_adjustment_get_page_size(vertical); }));
    settle();
    const double before = gtk_adjustment_get_value(vertical);
    peer.offer("text/uri-list", "file://" + home_path("elsewhere/dropped.txt") + "\r\n");
    GtkWidget* grid = korvel_standard_view_get_child(view);
    // Five pixels above the lower edge is 35 pixels inside the margin of 40, so a step moves by
    // 35: at a height of 300 the position is 295, and 295 - 260 = 35. Waiting for two steps shows
    // that scrolling repeats while the pointer rests.
    drag_from_peer(screen_point(grid, grid->allocation.width / 2, grid->allocation.height - 5));
    // Each step goes as far as the pointer is inside the margin.
    EXPECT_TRUE(wait_until([&] { return gtk_adjustment_get_value(vertical) >= before + 2 * 35; }));
    press_keys("Escape");
    release_button();
    EXPECT_FALSE(exists("work/dropped.txt"));
}

TEST_F(ViewDnd, AWebLinkBecomesALinkFileNamedByItsTitleWithoutSlashes)
{
    // The data is the address and the title, separated by a line break. Used as a path, this title
    // would climb from work to its parent and leave escape.desktop there.
    peer.offer("_NETSCAPE_URL", "https://example.org/a\nNews/../../escape");
    // The second, equal drop finds the name taken and gets a 0 after the stem. The empty point is
    // looked up anew, since the first link now takes up room.
    for (int round = 0; round < 2; ++round) {
        drag_from_peer(empty_point());
        drop();
    }
    EXPECT_THAT(list_folder("work"),
                ElementsAre("News_.._.._escape.desktop", "News_.._.._escape0.desktop", "a.txt", "folder"));
    const std::string entry = read_file("work/News_.._.._escape.desktop");
    EXPECT_THAT(entry, testing::HasSubstr("URL=https://example.org/a"));
    // Inside the entry the title keeps its slashes; they are replaced in the file name alone.
    EXPECT_THAT(entry, testing::HasSubstr("Name=News/../../escape"));
    EXPECT_THAT(entry, testing::HasSubstr("Type=Link"));
    EXPECT_FALSE(exists("escape.desktop"));
}

TEST_F(ViewDnd, AWebLinkWithoutAFreeNameFailsWithAMessage)
{
    // Occupies the plain name and the numbers 0 to 99. These 101 files with a.txt and the folder
    // make the 103 that are awaited below and must still be the count at the end.
    write_file("work/Full.desktop");
    for (int number = 0; number < 100; ++number)
        write_file("work/Full" + std::to_string(number) + ".desktop");
    // With all of them laid out, the view scrolls, and the drop goes where no launcher is.
    ASSERT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(view->state.model.get()) == 103; }));
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(view));
    ASSERT_TRUE(wait_until(
        [&] { return gtk_adjustment_get_upper(vertical) > gtk_adjustment_get_page_size(vertical); }));
    peer.offer("_NETSCAPE_URL", "https://example.org/full\nFull");
    std::string shown;
    // Set up before the drop, so that the message is read and closed as soon as it appears.
    const DialogScript script({[&](GtkWindow* dialog) {
        shown = label_texts(GTK_WIDGET(dialog)).at(0);
        press_keys("Return");
    }});
    drag_from_peer(empty_point());
    drop();
    EXPECT_TRUE(wait_until([&] { return script.done(); }));
    EXPECT_EQ(shown, "Failed to create a link for the URL \"https://example.org/full\".");
    EXPECT_EQ(list_folder("work").size(), 103u);
}

TEST_F(ViewDnd, AWebLinkNeedsExactlyAnAddressAndATitle)
{
    // One line lacks the title and three lines have one too many; both drops must leave the folder
    // as it was.
    for (const char* payload : {"https://example.org/only", "https://example.org/a\nTitle\nExtra"}) {
        peer.offer("_NETSCAPE_URL", payload);
        drag_from_peer(empty_point());
        drop();
    }
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(list_folder("work"), (std::vector<std::string>{"a.txt", "folder"}));
}

TEST_F(ViewDnd, ADirectSaveGoesIntoTheFolderUnderThePointerAndSucceedsOnlyWhenSaved)
{
    // The payload is empty because save_directly makes the reply. The name has to be set before
    // the drag, as it is published when the drag begins.
    peer.offer("XdndDirectSave0", "");
    peer.direct_save_name = "report.pdf";
    drag_from_peer(item_point("folder"));
    drop();
    EXPECT_EQ(peer.saved_to, "file://" + home_path("work/folder/report.pdf"));
    EXPECT_EQ(read_file("work/folder/report.pdf"), "saved");
    // After a successful save the property still holds the answered URI.
    EXPECT_EQ(peer.direct_save_property(), peer.saved_to);

    peer.fail_save = true;
    peer.direct_save_name = "second.pdf";
    // Over empty space the shown folder itself is the destination, so the answer names work and
    // not its subfolder.
    drag_from_peer(empty_point());
    drop();
    EXPECT_EQ(peer.saved_to, "file://" + home_path("work/second.pdf"));
    EXPECT_FALSE(exists("work/second.pdf"));
    // A source that failed to save learns that its offer is void.
    EXPECT_EQ(peer.direct_save_property(), "");
}

TEST_F(ViewDnd, ADirectSaveNameThatLeadsOutOfTheFolderIsRefusedWithAMessage)
{
    peer.offer("XdndDirectSave0", "");
    // One name leads to a file outside the folder and the other is the parent folder itself. Each
    // gets its own script, since a message is expected for each.
    for (const char* name : {"../outside.pdf", ".."}) {
        peer.direct_save_name = name;
        std::string shown;
        const DialogScript script({[&](GtkWindow* dialog) {
            shown = label_texts(GTK_WIDGET(dialog)).at(0);
            press_keys("Return");
        }});
        drag_from_peer(empty_point());
        drop();
        EXPECT_TRUE(wait_until([&] { return script.done(); })) << name;
        EXPECT_EQ(shown, "Invalid filename provided by XDS drag site.") << name;
    }
    // The refusal comes before the source is asked to save, so it never learned a destination.
    EXPECT_TRUE(peer.saved_to.empty());
    EXPECT_FALSE(exists("outside.pdf"));
}

TEST(Autoscroll, ScrollsTowardsAnEdgeThatThePointerIsNear)
{
    // For a length of 300 the margins end at 40 and 260. Inside them the offset is the distance to
    // that limit, negative towards the start: position 1 gives 1 - 40 = -39, and 299 gives 299 -
    // 260 = 39.
    const struct {
        int position;
        int offset;
    } cases[] = {{0, -40}, {1, -39}, {40, 0}, {41, 0}, {259, 0}, {260, 0}, {261, 1}, {299, 39}, {300, 40}};
    for (const auto& example : cases)
        EXPECT_EQ(korvel_standard_view_autoscroll_offset(example.position, 300), example.offset)
            << example.position;
}

TEST(LinkFileStem, ASlashInATitleBecomesAnUnderscore)
{
    // Slashes are replaced one for one and dots are kept, so "../../x" becomes ".._.._x", a single
    // name. An empty title stays empty.
    const struct {
        const char* title;
        const char* stem;
    } cases[] = {{"News", "News"}, {"a/b", "a_b"}, {"../../x", ".._.._x"}, {"/", "_"}, {"", ""}};
    for (const auto& example : cases)
        EXPECT_EQ(korvel_standard_view_link_file_stem(example.title), example.stem) << example.title;
}

} // namespace

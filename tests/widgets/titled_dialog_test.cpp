/*
 * Checks a GTK dialog that shows its own title, icon and subtitle in a heading above the content.
 * The tests change a value on the dialog and read it back from the heading, which covers the link
 * between the two. Dialogs are built and destroyed inside each test, except where closing is
 * tested: there the dialog has to go away by itself.
 */
#include "widgets/titled_dialog.h"

#include "base/property.h"
#include "base/ref.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "support/display.h"
#include "support/logs.h"
#include "support/program.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "widgets/heading.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

static YolmHeading* heading_of(GtkWidget* dialog)
{
    const std::vector<GtkWidget*> headings = find_widgets(dialog, YOLM_TYPE_HEADING);
    // Gives null for no heading and also for more than one, so a caller's assertion catches a
    // duplicate as well.
    return headings.size() == 1 ? YOLM_HEADING(headings.front()) : nullptr;
}

TEST(TitledDialog, PutsAHeadingAndALineAboveTheContent)
{
    start_toolkit();
    GtkWidget* dialog = yolm_titled_dialog_new();
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    // In a plain GTK 2 dialog the content area is the window's direct child. Here the direct child
    // is an outer box, and the content area is one of the widgets inside it.
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(dialog));

    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    // Stops the test on a wrong count, as the lookups by index below need three entries.
    ASSERT_EQ(g_list_length(children), 3u);
    EXPECT_TRUE(YOLM_IS_HEADING(g_list_nth_data(children, 0)));
    EXPECT_TRUE(GTK_IS_HSEPARATOR(g_list_nth_data(children, 1)));
    EXPECT_EQ(g_list_nth_data(children, 2), content);
    // Frees only the list; the widgets in it still belong to the box.
    g_list_free(children);

    gboolean expand = FALSE;
    gtk_container_child_get(GTK_CONTAINER(box), content, "expand", &expand, nullptr);
    // The content takes the spare height when the dialog grows.
    EXPECT_TRUE(expand);
    gtk_widget_destroy(dialog);
}

TEST(TitledDialog, ShowsTheWindowsIconAndTitleInItsHeading)
{
    start_toolkit();
    GtkWidget* dialog =
        yolm_titled_dialog_new_with_buttons("Preferences", nullptr, GtkDialogFlags(), nullptr);
    YolmHeading* heading = heading_of(dialog);
    // The title was passed to the constructor, so the heading has to pick it up without a later
    // change of the property.
    ASSERT_TRUE(heading);
    EXPECT_STREQ(yolm_heading_get_title(heading), "Preferences");

    // Changes made after construction must reach the heading too.
    gtk_window_set_title(GTK_WINDOW(dialog), "Settings");
    gtk_window_set_icon_name(GTK_WINDOW(dialog), "gtk-preferences");
    EXPECT_STREQ(yolm_heading_get_title(heading), "Settings");
    EXPECT_STREQ(yolm_heading_get_icon_name(heading), "gtk-preferences");

    const Ref<GdkPixbuf> icon = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 32, 32));
    gdk_pixbuf_fill(icon.get(), 0x3465a4ff);
    gtk_window_set_icon(GTK_WINDOW(dialog), icon.get());
    // Comparing pointers shows that the heading uses the very pixbuf set on the window and not a
    // copy.
    EXPECT_EQ(yolm_heading_get_icon(heading), icon.get());

    std::vector<std::string> notified;
    const Connection connection = connect_signal(
        dialog, "notify::subtitle", [&](GParamSpec* property) { notified.emplace_back(property->name); });
    yolm_titled_dialog_set_subtitle(YOLM_TITLED_DIALOG(dialog), "Look and behaviour");
    EXPECT_STREQ(yolm_heading_get_subtitle(heading), "Look and behaviour");
    EXPECT_EQ(get_property<std::string>(dialog, "subtitle"), "Look and behaviour");
    {
        const ExpectLog log("subtitle == NULL || g_utf8_validate");
        // The byte 0xfe cannot occur in UTF-8. The setter's check logs the failed condition and
        // returns, so the old subtitle stays and no second notification is sent.
        yolm_titled_dialog_set_subtitle(YOLM_TITLED_DIALOG(dialog), "\xfe");
    }
    EXPECT_STREQ(yolm_titled_dialog_get_subtitle(YOLM_TITLED_DIALOG(dialog)), "Look and behaviour");
    EXPECT_EQ(notified.size(), 1u);

    // The content, the button and the width of 400 give the screenshot something to show; a height
    // of -1 leaves the natural height.
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))),
                       gtk_check_button_new_with_label("Show hidden files"), FALSE, FALSE, 6);
    gtk_dialog_add_button(GTK_DIALOG(dialog), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
    gtk_widget_set_size_request(dialog, 400, -1);
    show_and_focus(dialog);
    save_screenshot("titled-dialog");
    gtk_widget_destroy(dialog);
}

TEST(TitledDialog, TakesItsFlagsAndButtonsLikeAnyDialog)
{
    start_toolkit();
    const Ref<GtkWidget> parent = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // The separator is there unless GTK_DIALOG_NO_SEPARATOR is given, so the flag and the property
    // have opposite senses. The last row combines two flags to show that they are read as bits.
    const struct {
        int flags;
        bool modal, destroy_with_parent, has_separator;
    } cases[] = {
        {0, false, false, true},
        {GTK_DIALOG_MODAL, true, false, true},
        {GTK_DIALOG_DESTROY_WITH_PARENT, false, true, true},
        {GTK_DIALOG_NO_SEPARATOR | GTK_DIALOG_MODAL, true, false, false},
    };
    for (const auto& [flags, modal, destroy_with_parent, has_separator] : cases) {
        GtkWidget* dialog = yolm_titled_dialog_new_with_buttons(
            "Title", GTK_WINDOW(parent.get()), GtkDialogFlags(flags), "_Close", GTK_RESPONSE_CLOSE, "_Help",
            GTK_RESPONSE_HELP, nullptr);
        EXPECT_EQ(get_property<bool>(dialog, "modal"), modal) << flags;
        EXPECT_EQ(get_property<bool>(dialog, "destroy-with-parent"), destroy_with_parent) << flags;
        EXPECT_EQ(get_property<bool>(dialog, "has-separator"), has_separator) << flags;
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(parent.get()));
        // The underscore in "_Close" marks the mnemonic and is not displayed, so the button is
        // looked up as "Close".
        EXPECT_EQ(
            gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), GTK_WIDGET(find_button(dialog, "Close"))),
            GTK_RESPONSE_CLOSE);
        EXPECT_EQ(
            gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), GTK_WIDGET(find_button(dialog, "Help"))),
            GTK_RESPONSE_HELP);
        gtk_widget_destroy(dialog);
    }
}

TEST(TitledDialog, ClosesOnControlWAsOnTheWindowManagersCloseButton)
{
    start_toolkit();
    // With Caps Lock on, the same key press arrives as a capital W, which must close the dialog
    // too. The second Caps_Lock switches it off again for the next case.
    const struct {
        const char* how;
        std::function<void(GtkWidget*)> close;
    } cases[] = {
        {"ctrl+w", [](GtkWidget*) { press_keys("ctrl+w"); }},
        {"ctrl+W", [](GtkWidget*) { press_keys("Caps_Lock ctrl+w Caps_Lock"); }},
        {"the window manager", [](GtkWidget*) { ScreenWindow::find("Closing").close(); }},
    };
    for (const auto& [how, close] : cases) {
        GtkWidget* dialog =
            yolm_titled_dialog_new_with_buttons("Closing", nullptr, GtkDialogFlags(), nullptr);
        // A weak reference does not keep the dialog alive, so it turns empty when the dialog is
        // really gone. The test makes no destroy call of its own.
        const WeakRef<GtkWidget> alive(dialog);
        std::vector<int> responses;
        const Connection connection =
            connect_signal(dialog, "response", [&](int response) { responses.push_back(response); });
        show_and_focus(dialog);
        close(dialog);
        EXPECT_TRUE(wait_until([&] { return !alive; })) << how;
        // Exactly one response is expected, and the shortcut must give the same one as the window
        // manager's button.
        EXPECT_THAT(responses, testing::ElementsAre(GTK_RESPONSE_DELETE_EVENT)) << how;
    }
}

TEST(TitledDialog, IgnoresCloseBeforeItIsRealized)
{
    start_toolkit();
    GtkWidget* dialog = yolm_titled_dialog_new();
    // The dialog was never shown, so it has no GdkWindow that a delete event could be sent to. The
    // signal must leave the dialog as it is.
    g_signal_emit_by_name(dialog, "close");
    EXPECT_TRUE(GTK_IS_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

/*
 * Drives the bulk rename dialog on a display with pointer and keys, then checks the rows of its
 * model and the files on disk. Each test opens the dialog on files whose content is their first
 * name, chooses a renamer page, waits for the preview and, where it renames, clicks the button.
 * Because the content stays with the file, a listing of names and contents shows which file got
 * which name. Previews, renames and windows finish in the main loop, so results are waited for
 * rather than read at once.
 */
#include "app/core/model/file_monitor.h"
#include "app/core/model/preferences.h"
#include "app/core/startup.h"
#include "app/core/toolkit.h"
#include "app/dialogs/bulk_rename/dialog.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "base/list.h"
#include "base/text.h"
#include "bulk_rename_fixture.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

namespace {

// Finds the dialog's parts by widget type and position, so the order of widgets matters: the first
// combo box chooses the renamer and the second the mode.
class BulkRenameDialog : public BulkRenameTest {
protected:
    // Opens the dialog on files of the folder "files", made with their names as their content.
    void open(const std::vector<std::string>& names, bool standalone)
    {
        // The dialog function takes raw pointers, so this vector holds the references until it has
        // returned.
        std::vector<Ref<KorvelFile>> files;
        std::vector<KorvelFile*> borrowed;
        for (const std::string& name : names) {
            files.push_back(file_of(scratch_path("files/" + name)));
            borrowed.push_back(files.back().get());
        }
        GtkWidget* widget = korvel_show_renamer_dialog(nullptr, nullptr, borrowed, standalone, false);
        // The extra reference keeps the pointer valid after the window has been destroyed, which
        // the dialog can do on its own when a run ends.
        dialog_ = retain(widget);
        // The swapped connection passes the flag as the first argument, and the unary plus turns
        // the lambda into the plain function pointer that G_CALLBACK casts.
        g_signal_connect_swapped(widget, "destroy", G_CALLBACK(+[](bool* destroyed) { *destroyed = true; }),
                                 &destroyed_);
        show_and_focus(widget);
    }

    ~BulkRenameDialog() override
    {
        // A test may never call open, or the dialog may already have closed itself. This runs
        // before the base class destructor, so the window is gone before the application and the
        // file system layer are released.
        if (dialog_ && !destroyed_)
            gtk_widget_destroy(dialog_.get());
    }

    GtkWidget* dialog() const { return dialog_.get(); }
    KorvelRenamerModel* model() const
    {
        GtkWidget* tree_view = find_widgets(dialog(), GTK_TYPE_TREE_VIEW).at(0);
        return KORVEL_RENAMER_MODEL(gtk_tree_view_get_model(GTK_TREE_VIEW(tree_view)));
    }

    // Picks the renamer of that type in the dialog's choice, and returns its page.
    GtkWidget* choose(const char* type_name) const
    {
        GtkComboBox* renamers = GTK_COMBO_BOX(find_widgets(dialog(), GTK_TYPE_COMBO_BOX).at(0));
        GtkNotebook* pages = GTK_NOTEBOOK(find_widgets(dialog(), GTK_TYPE_NOTEBOOK).at(0));
        // Relies on the combo box listing the renamers in the order of the notebook's pages, so
        // the number of the matching page is also the row to activate. If no page has the type,
        // the choice stays as it was and the check after the loop reports it.
        for (int page = 0; page < gtk_notebook_get_n_pages(pages); ++page) {
            if (g_str_equal(G_OBJECT_TYPE_NAME(gtk_notebook_get_nth_page(pages, page)), type_name))
                gtk_combo_box_set_active(renamers, page);
        }
        GtkWidget* current = gtk_notebook_get_nth_page(pages, gtk_notebook_get_current_page(pages));
        EXPECT_STREQ(G_OBJECT_TYPE_NAME(current), type_name);
        // The page is the renamer object itself, so the model has to hold the very widget that is
        // shown.
        EXPECT_EQ(GTK_WIDGET(korvel_renamer_model_get_renamer(model())), current);
        settle();
        return current;
    }

    // The entry that the label with this text, without its mnemonic, names.
    static GtkWidget* labelled(GtkWidget* root, const std::string& label)
    {
        // gtk_label_get_text leaves out the mnemonic underscore, so callers pass the text as it
        // appears on screen. The first match wins.
        for (GtkWidget* widget : find_widgets(root, GTK_TYPE_LABEL)) {
            if (gtk_label_get_text(GTK_LABEL(widget)) == label)
                return gtk_label_get_mnemonic_widget(GTK_LABEL(widget));
        }
        ADD_FAILURE() << "no label " << label;
        return nullptr;
    }

    // Clicks with the right button and, once the menu is up, presses the keys in it.
    static void right_click_and_press(ScreenPoint point, std::string keys)
    {
        // The keys are pressed from a timer, so they can be sent from whatever main loop is
        // running while the menu is up, and not before it is mapped.
        const guint timer = g_timeout_add(
            20,
            [](gpointer data) -> gboolean {
                auto* keys = static_cast<std::string*>(data);
                GList* toplevels = gtk_window_list_toplevels();
                bool shown = false;
                for (GList* link = toplevels; link; link = link->next) {
                    // GTK puts a popped-up menu into a toplevel window of its own, so a mapped
                    // toplevel whose child is a menu means that it is showing.
                    GtkWidget* child = gtk_bin_get_child(GTK_BIN(link->data));
                    shown |= child && GTK_IS_MENU(child) && gtk_widget_get_mapped(GTK_WIDGET(link->data));
                }
                g_list_free(toplevels);
                if (!shown || keys->empty())
                    return TRUE;
                // The string is emptied before the keys go out. If pressing them lets this timer
                // run again, it finds nothing left to press, and the wait below sees the empty
                // string.
                press_keys(std::exchange(*keys, ""));
                return TRUE;
            },
            &keys);
        click(point, 3);
        EXPECT_TRUE(wait_until([&] { return keys.empty(); }));
        // The timer points at this function's own parameter, so it has to go before the return.
        // Its callback never returns FALSE, so the source still exists here.
        g_source_remove(timer);
        settle();
    }

    // Replaces the text of the entry as the user does.
    static void type_into(GtkWidget* entry, const std::string& text)
    {
        click(center_of(entry));
        press_keys("ctrl+a BackSpace");
        type_text(text);
    }

    GtkWidget* rename_button() const { return GTK_WIDGET(find_button(dialog(), "Rename Files")); }
    bool destroyed() const { return destroyed_; }

private:
    Ref<GtkWidget> dialog_;
    bool destroyed_ = false;
};

TEST_F(BulkRenameDialog, EveryRenamerPreviewsItsNames)
{
    open({"Beach Day.jpg", "city-night.png", "IMG_0042.jpg", "notes.txt"}, true);
    const std::vector<std::string> types = {"KorvelSbrCaseRenamer",   "KorvelSbrDateRenamer",
                                            "KorvelSbrInsertRenamer", "KorvelSbrNumberRenamer",
                                            "KorvelSbrRemoveRenamer", "KorvelSbrReplaceRenamer"};
    for (const std::string& type : types) {
        choose(type.c_str());
        // Every renamer changes some name by default but those that need a text.
        if (type != "KorvelSbrReplaceRenamer" && type != "KorvelSbrInsertRenamer") {
            EXPECT_TRUE(wait_until([&] { return korvel_renamer_model_get_can_rename(model()); })) << type;
        }
        settle();
        save_screenshot("bulk-rename-" + type);
    }
}

TEST_F(BulkRenameDialog, TwoRowsWithOneNewNameBlockTheRunUntilTheyDiffer)
{
    open({"a1", "a2"}, false);
    EXPECT_FALSE(gtk_widget_get_visible(find_widgets(dialog(), GTK_TYPE_TOOLBAR).at(0)));
    GtkWidget* replace = choose("KorvelSbrReplaceRenamer");
    type_into(labelled(replace, "Search For:"), "1");
    type_into(labelled(replace, "Replace With:"), "2");
    // "a1" turns into "a2", while the second row has no "1" and keeps its name "a2". Both rows are
    // marked, not just the one that changed.
    expect_rows(model(), {{"a1", "a2", true}, {"a2", "a2", true}});
    save_screenshot("bulk-rename-conflict");
    EXPECT_FALSE(gtk_widget_is_sensitive(rename_button()));
    // A click on the insensitive button has to leave the files alone, which the unchanged names
    // and contents confirm.
    click(center_of(rename_button()));
    settle();
    EXPECT_EQ(read_tree(scratch_path("files")), (Tree{{"a1", "a1"}, {"a2", "a2"}}));

    type_into(labelled(replace, "Replace With:"), "3");
    // Now "a1" becomes "a3" and nothing clashes. The row of "a2" shows an empty new name, which is
    // how the model presents a file that keeps its name.
    expect_rows(model(), {{"a1", "a3", false}, {"a2", "", false}});
    ASSERT_TRUE(wait_until([&] { return gtk_widget_is_sensitive(rename_button()) != FALSE; }));
    click(center_of(rename_button()));
    // Opened from a window, it closes once it has renamed.
    ASSERT_TRUE(wait_until([&] { return destroyed(); }));
    // "a3" holds the text "a1", so the old file was moved to the new name, and "a2" was not
    // touched.
    EXPECT_EQ(read_tree(scratch_path("files")), (Tree{{"a2", "a2"}, {"a3", "a1"}}));
}

TEST_F(BulkRenameDialog, StandaloneStaysOpenAndNamesTheRenamedFilesAnew)
{
    open({"a", "b"}, true);
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog())), std::string("Bulk Rename - Rename Multiple Files"));
    EXPECT_TRUE(gtk_widget_get_visible(find_widgets(dialog(), GTK_TYPE_TOOLBAR).at(0)));
    choose("KorvelSbrNumberRenamer");
    // By default the number counts the rows from 1 and goes before the old name with a dot and a
    // space.
    expect_rows(model(), {{"a", "1. a", false}, {"b", "2. b", false}});
    ASSERT_TRUE(wait_until([&] { return gtk_widget_is_sensitive(rename_button()) != FALSE; }));
    click(center_of(rename_button()));

    // After the run the rows carry the new names as old ones and the preview is worked out again,
    // so "1. a" is now offered "1. 1. a".
    expect_rows(model(), {{"1. a", "1. 1. a", false}, {"2. b", "2. 2. b", false}});
    EXPECT_FALSE(destroyed());
    EXPECT_EQ(read_tree(scratch_path("files")), (Tree{{"1. a", "a"}, {"2. b", "b"}}));
}

TEST_F(BulkRenameDialog, HelpOpensTheBulkRenamePageAndControlWCloses)
{
    // Stands in for the web browser: the script writes the address it is given into a file in the
    // home folder, where the test can read it. The setting that names it is written before the
    // help button is used.
    const std::string browser =
        write_script(home_path("bin/browser"), "printf '%s' \"$1\" > \"$HOME/opened\"");
    write_file(home_path(".config/yolm4/helpers.rc"), "WebBrowser=" + browser + "\n");
    open({"a"}, false);
    // None of the program's renamers has a page of its own. The button shows only an image.
    GtkWidget* help = nullptr;
    // With no label to search for, the button is recognised by the start of its tooltip.
    for (GtkWidget* button : find_widgets(dialog(), GTK_TYPE_BUTTON)) {
        const std::string tip = take_string(gtk_widget_get_tooltip_text(button));
        if (tip.starts_with("Click here to view the documentation"))
            help = button;
    }
    ASSERT_NE(help, nullptr);
    click(center_of(help));
    // The browser is a process of its own, so its file appears some time after the click. Only the
    // end of the address is compared.
    EXPECT_TRUE(wait_until([&] {
        return read_file(home_path("opened")).ends_with("/advanced-topics.html#to-bulk-rename-files");
    })) << read_file(home_path("opened"));

    press_keys("ctrl+w");
    EXPECT_TRUE(wait_until([&] { return destroyed(); }));
}

TEST_F(BulkRenameDialog, ClosingDuringARunOnlyCancelsIt)
{
    open({"b1", "b2"}, false);
    GtkWidget* replace = choose("KorvelSbrReplaceRenamer");
    type_into(labelled(replace, "Search For:"), "b");
    type_into(labelled(replace, "Replace With:"), "x");
    expect_rows(model(), {{"b1", "x1", false}, {"b2", "x2", false}});
    ASSERT_TRUE(wait_until([&] { return gtk_widget_is_sensitive(rename_button()) != FALSE; }));

    // The window is closed as soon as the first file has its new name.
    const Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    // The monitor reports the first rename while the second file is still to come. The handler
    // then sends the window the delete event that a window manager's close button would cause.
    const auto closer =
        g_signal_connect_swapped(monitor.get(), "file-changed", G_CALLBACK(+[](GtkWidget* window) {
                                     GdkEvent* event = gdk_event_new(GDK_DELETE);
                                     // gdk_event_free drops a reference to the event's window, so
                                     // the event needs one of its own.
                                     event->any.window =
                                         GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
                                     gtk_main_do_event(event);
                                     gdk_event_free(event);
                                 }),
                                 dialog());
    click(center_of(rename_button()));
    EXPECT_TRUE(wait_until([&] { return destroyed(); }));
    g_signal_handler_disconnect(monitor.get(), closer);

    // Only "b1" was renamed. The close request stopped the run before "b2", and the file already
    // done kept its new name.
    EXPECT_EQ(read_tree(scratch_path("files")), (Tree{{"b2", "b2"}, {"x1", "b1"}}));
}

TEST_F(BulkRenameDialog, DraggedRowsMoveAndDroppedFilesAreAdded)
{
    open({"a", "b", "c"}, true);
    choose("KorvelSbrNumberRenamer");
    expect_rows(model(), {{"a", "1. a", false}, {"b", "2. b", false}, {"c", "3. c", false}});
    GtkWidget* tree_view = find_widgets(dialog(), GTK_TYPE_TREE_VIEW).at(0);
    GdkRectangle first;
    const TreePath top(gtk_tree_path_new_first());
    // Without a column GTK fills in only the vertical place of the row and leaves x at 0, so the
    // point used is 40 pixels from the left edge, halfway down the row.
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(tree_view), top.get(), nullptr, &first);
    int x = 0;
    // The cell area is measured from below the column headers. The conversion makes it relative to
    // the whole widget, which is what screen_point is given.
    int y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(tree_view), first.x + 40,
                                                      first.y + first.height / 2, &x, &y);
    // Selected first, with the toolkit rather than a click, which the press below would make a double click
    // that opens the file.
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(tree_view)), top.get());

    // Below the last row the rows go to the end.
    drag_pointer(screen_point(tree_view, x, y),
                 screen_point(tree_view, x, tree_view->allocation.height - 10));
    // The drop happens when the button is let go, so the rows have their new order only after
    // this.
    release_button();
    // The numbers follow the position, so "a" goes from 1 to 3 and the other two move up by one.
    expect_rows(model(), {{"b", "1. b", false}, {"c", "2. c", false}, {"a", "3. a", false}});

    // Files that another program drops go where they are dropped.
    const std::string dropped = write_file(scratch_path("files/d"), "d");
    Ref<GtkWidget> source = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkWidget* button = gtk_button_new_with_label("drag me");
    gtk_container_add(GTK_CONTAINER(source.get()), button);
    static const GtkTargetEntry uris[] = {{const_cast<char*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(button, GDK_BUTTON1_MASK, uris, 1, GDK_ACTION_COPY);
    g_signal_connect(button, "drag-data-get",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                                    const std::string* uri) {
                         // The text/uri-list format ends each address with a carriage return and a
                         // line feed.
                         const std::string text = *uri + "\r\n";
                         gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                                                reinterpret_cast<const guchar*>(text.data()),
                                                int(text.size()));
                     }),
                     new std::string("file://" + dropped));
    gtk_window_move(GTK_WINDOW(source.get()), 0, 0);
    show_and_focus(source.get());
    // x and y still point at the middle of the first row, which now shows "b". The new file lands
    // before it and gets number 1, and the other rows count on from 2.
    drag_pointer(center_of(button), screen_point(tree_view, x, y));
    release_button();
    expect_rows(model(),
                {{"d", "1. d", false}, {"b", "2. b", false}, {"c", "3. c", false}, {"a", "4. a", false}});
}

TEST_F(BulkRenameDialog, ARightClickSelectsTheRowUnderThePointerForItsMenu)
{
    open({"a", "b"}, true);
    GtkWidget* tree_view = find_widgets(dialog(), GTK_TYPE_TREE_VIEW).at(0);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(tree_view));
    gtk_tree_selection_select_all(selection);
    GdkRectangle second;
    // The list of indices ends with -1, so this path is the second row.
    const TreePath path(gtk_tree_path_new_from_indices(1, -1));
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(tree_view), path.get(), nullptr, &second);
    int x = 0;
    int y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(tree_view), second.x + 40,
                                                      second.y + second.height / 2, &x, &y);
    // A selected row keeps the selection; the menu then offers to remove both.
    right_click_and_press(screen_point(tree_view, x, y), "Escape");
    EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), 2);
    gtk_tree_selection_unselect_all(selection);
    // Now only the first row is selected while the click goes to the second. The click has to move
    // the selection there, or "a" would be removed in place of "b".
    gtk_tree_selection_select_path(selection, TreePath(gtk_tree_path_new_first()).get());

    // The menu's "Remove File", above "Properties", takes the row out of the list.
    right_click_and_press(screen_point(tree_view, x, y), "Up Up Return");
    EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), 0);
    expect_rows(model(), {{"a", "", false}});
}

TEST_F(BulkRenameDialog, OpensInThisProcessWhenAnotherCannotBeStarted)
{
    // The preferences are read anew once nobody holds them.
    program.reset();
    write_file(home_path(".config/Korvel/korvelrc"), "[Configuration]\nInNewProcess=TRUE\n");
    program = korvel_application_get();
    ASSERT_TRUE(korvel_preferences_get_boolean("in-new-process"));
    // Starting another process from this path fails, as no such file exists, so the dialog has to
    // open here even though the preference asks for a new process.
    korvel_invocation_name = scratch_path("no such program");
    const Ref<KorvelFile> file = file_of(scratch_path("files/a"));
    KorvelFile* files[] = {file.get()};
    GtkWidget* dialog = korvel_show_renamer_dialog(nullptr, nullptr, files, false, true);
    ASSERT_TRUE(KORVEL_IS_RENAMER_DIALOG(dialog));
    // This dialog was not opened through open, so the fixture does not know it and the test
    // destroys it itself.
    gtk_widget_destroy(dialog);
}

TEST_F(BulkRenameDialog, SettingsOfAGoneRenamerLeaveTheFirstByNameActiveInTheStoredMode)
{
    // The settings are written before the dialog is opened, which is when they take effect. They
    // name a renamer that does not exist next to a valid mode.
    write_file(home_path(".config/Korvel/renamerrc"), "[Configuration]\n"
                                                      "LastActiveRenamer=KorvelGoneRenamer\n"
                                                      "LastActiveMode=KORVEL_RENAMER_MODE_SUFFIX\n");
    open({"a.txt"}, true);
    const std::vector<GtkWidget*> combos = find_widgets(dialog(), GTK_TYPE_COMBO_BOX);
    // The unknown renamer falls back to the first entry, but the stored mode is still honoured:
    // one bad setting does not discard the other.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combos.at(0))), 0);
    GtkNotebook* pages = GTK_NOTEBOOK(find_widgets(dialog(), GTK_TYPE_NOTEBOOK).at(0));
    EXPECT_EQ(GTK_WIDGET(korvel_renamer_model_get_renamer(model())), gtk_notebook_get_nth_page(pages, 0));
    EXPECT_EQ(korvel_renamer_model_get_mode(model()), KORVEL_RENAMER_MODE_SUFFIX);
    // The rows of the mode choice follow the values of the enumeration, so a mode can be used as a
    // row number.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combos.at(1))), int(KORVEL_RENAMER_MODE_SUFFIX));

    // The choice of mode sets the model's.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combos.at(1)), int(KORVEL_RENAMER_MODE_BOTH));
    EXPECT_EQ(korvel_renamer_model_get_mode(model()), KORVEL_RENAMER_MODE_BOTH);
}

} // namespace

TEST_F(BulkRenameDialog, AltReturnShowsThePropertiesOfTheOneSelectedFile)
{
    open({"a", "b"}, true);
    GtkWidget* tree_view = find_widgets(dialog(), GTK_TYPE_TREE_VIEW).at(0);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(tree_view));
    gtk_tree_selection_select_path(selection, TreePath(gtk_tree_path_new_from_indices(1, -1)).get());
    // The keys go to the focused widget, so the list takes the focus before the shortcut is
    // pressed.
    gtk_widget_grab_focus(tree_view);
    press_keys("alt+Return");
    KorvelPropertiesDialog* shown = nullptr;
    // The properties window is a toplevel of its own rather than a child of the dialog, so it is
    // looked for among all toplevels until it appears.
    ASSERT_TRUE(wait_until([&] {
        for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels())) {
            if (KORVEL_IS_PROPERTIES_DIALOG(window))
                shown = KORVEL_PROPERTIES_DIALOG(window);
        }
        return shown != nullptr;
    }));
    EXPECT_STREQ(korvel_file_get_display_name(korvel_properties_dialog_get_file(shown)), "b");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(shown)), GTK_WINDOW(dialog()));
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(shown)));
    // The fixture destroys only the rename dialog, so this window is closed here.
    gtk_widget_destroy(GTK_WIDGET(shown));
}

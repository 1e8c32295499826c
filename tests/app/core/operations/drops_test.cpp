// Dropping files: the menu that asks what to do, worked by keys, and what each action does on disk.

#include "app/core/operations/drops.h"

#include "../prompts_fixture.h"
#include "support/process.h"
#include "support/wait.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Keeps an application alive for the jobs that drops start, and supplies a script that works the
// drop menu by keys.
class Drops : public PromptsTest {
protected:
    Drops() { application = korvel_application_get(); }
    ~Drops() override { application.reset(); }

    // The labels of the drop menu while it is up, and then the keys pressed in it.
    struct MenuScript {
        std::vector<std::string> labels;
        Source poll;

        explicit MenuScript(std::string keys)
        {
            // The call that opens the menu returns only after a choice, so the keys have to come
            // from a timer that runs meanwhile. The callback holds this object's address, so the
            // script must stay in place while the timer lives.
            poll = Source::timeout(10, [this, keys] {
                for (GtkWindow* window : take_list_items<GtkWindow>(gtk_window_list_toplevels())) {
                    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
                    // GTK puts a menu in a toplevel window of its own. One that is not mapped yet
                    // cannot take keys, so the timer tries again.
                    if (!GTK_IS_MENU(child) || !gtk_widget_get_mapped(child))
                        continue;
                    settle();
                    for (GtkWidget* item :
                         take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(child)))) {
                        const std::vector<std::string> texts = label_texts(item);
                        // A separator is recorded as "---" and an item without a label as an empty
                        // text, so positions in the list match positions in the menu.
                        labels.push_back(GTK_IS_SEPARATOR_MENU_ITEM(item) ? "---"
                                         : texts.empty()                  ? ""
                                                                          : texts[0]);
                    }
                    press_keys(keys);
                    // Returning false ends the timer, so the labels are collected once and the
                    // keys are pressed once.
                    return false;
                }
                return true;
            });
        }
    };

    Ref<KorvelApplication> application;
};

} // namespace

TEST_F(Drops, TheMenuOffersOnlyTheAllowedActions)
{
    const Ref<KorvelFile> folder = file_of(make_folder("to"));
    const KorvelVfsPathList paths{path_of(write_file("a"))};
    // No item is selected when the menu opens. Three times Down therefore passes copy and move and
    // reaches link, while Up wraps round to Cancel and yields no action.
    const struct {
        GdkDragAction allowed;
        std::string keys;
        std::vector<std::string> labels;
        GdkDragAction chosen;
    } cases[] = {
        {GDK_ACTION_MOVE, "Down Return", {"Move here", "---", "Cancel"}, GDK_ACTION_MOVE},
        {GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK),
         "Down Down Down Return",
         {"Copy here", "Move here", "Link here", "---", "Cancel"},
         GDK_ACTION_LINK},
        {GDK_ACTION_COPY, "Escape", {"Copy here", "---", "Cancel"}, GdkDragAction(0)},
        {GDK_ACTION_COPY, "Up Return", {"Copy here", "---", "Cancel"}, GdkDragAction(0)},
    };
    for (const auto& [allowed, keys, labels, chosen] : cases) {
        SCOPED_TRACE(keys);
        const MenuScript script(keys);
        EXPECT_EQ(korvel_dnd_ask(parent_window(), folder.get(), paths, GDK_CURRENT_TIME, allowed), chosen);
        EXPECT_EQ(script.labels, labels);
    }
}

TEST_F(Drops, AFolderTakesTheFilesAsTheActionSays)
{
    const Ref<KorvelFile> folder = file_of(make_folder("to"));
    const struct {
        GdkDragAction action;
        Tree landed;
        bool source_stays;
    } cases[] = {
        {GDK_ACTION_COPY, {{"f", "x"}}, true},
        {GDK_ACTION_LINK, {{"f", "-> " + home_path("f")}}, true},
        {GDK_ACTION_MOVE, {{"f", "x"}}, false},
    };
    for (const auto& [action, landed, source_stays] : cases) {
        // The file that landed in the round before is removed, and the source is written again
        // below because a move takes it away.
        run_command({"rm", "-rf", home_path("to/f")});
        write_file("f", "x");
        KorvelVfsPathList made;
        EXPECT_TRUE(korvel_dnd_perform(parent_window(), folder.get(), {path_of(home_path("f"))}, action,
                                       [&](const KorvelVfsPathList& paths) { made = paths; }));
        // The list is filled by the callback, so a path in it shows that the job has reported its
        // result and the disk can be examined.
        EXPECT_TRUE(wait_until([&] { return !made.empty(); }));
        EXPECT_EQ(read_tree("to"), landed);
        EXPECT_EQ(exists("f"), source_stays);
    }
    // Asking is a request for the menu and not something that can be carried out, so it must be
    // refused.
    EXPECT_FALSE(
        korvel_dnd_perform(parent_window(), folder.get(), {path_of(home_path("to/f"))}, GDK_ACTION_ASK, {}));
}

TEST_F(Drops, AProgramRunsWithTheDroppedPathsAndAPlainFileRefuses)
{
    const Ref<KorvelFile> program =
        file_of(write_script("bin/record", "printf '%s\\n' \"$@\" > \"$HOME/args\""));
    const KorvelVfsPathList paths{path_of(write_file("one")), path_of(write_file("two words"))};
    // Dropped on a program, the files are passed to it as arguments even though the action says
    // copy.
    EXPECT_TRUE(korvel_dnd_perform(parent_window(), program.get(), paths, GDK_ACTION_COPY, {}));
    // Each argument has its own line, so "two words" on a single line shows that the space did not
    // split the path.
    ASSERT_TRUE(wait_until(
        [] { return read_file("args") == home_path("one") + "\n" + home_path("two words") + "\n"; }));

    const Ref<KorvelFile> plain = file_of(write_file("plain"));
    // This target is neither a folder nor executable, so nothing can take the files and the drop
    // must report failure.
    EXPECT_FALSE(korvel_dnd_perform(parent_window(), plain.get(), paths, GDK_ACTION_COPY, {}));
}

/*
 * These tests put real files on disk, show them through a KorvelListModel and check the order,
 * texts and counts it gives. The fixture opens a folder and walks the model's rows, while Replay
 * rebuilds the same rows from signals alone, so comparing the two shows whether the signals
 * describe what the model did. A Replay has to be created after open(), since it starts from the
 * rows present at that moment. Changes come from the model's setters, a folder reload, a rename or
 * another process. Where the model learns of a change by itself, the test waits with wait_until
 * before it checks.
 */
#include "app/views/list_model.h"

#include "app/core/model/folder.h"
#include "app/views/list_model_order.h"
#include "base/signal.h"
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/process.h"
#include "support/unprivileged.h"
#include "support/wait.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// A copy of the rows that is kept only from the model's row signals, as a view keeps its own.
class Replay {
public:
    // The copy starts from a walk over the model and afterwards changes only in the handlers
    // below. They capture this, so the object must stay where it was built.
    explicit Replay(KorvelListModel* model) : model_(GTK_TREE_MODEL(model)), rows_(files_of(model))
    {
        // The path holds the position the row has after the insertion. With rows b, d and a new c
        // announced at 1, the copy becomes b, c, d.
        connections_.push_back(
            connect_signal(model_, "row-inserted", [this](GtkTreePath* path, GtkTreeIter* iter) {
                rows_.insert(rows_.begin() + index_of(path), file_at(iter));
            }));
        // The path is the position the row had before it went. The signal brings no iterator, as
        // there is no row left to point at.
        connections_.push_back(connect_signal(model_, "row-deleted", [this](GtkTreePath* path) {
            rows_.erase(rows_.begin() + index_of(path));
        }));
        // A change must not move a row: the copy has to hold the same file at the announced
        // position already. The at() throws if the position lies past the copy's end.
        connections_.push_back(
            connect_signal(model_, "row-changed", [this](GtkTreePath* path, GtkTreeIter* iter) {
                EXPECT_EQ(rows_.at(index_of(path)), file_at(iter)) << "a change announced at another row";
                ++changes_;
            }));
        // GTK gives the old position for each new one, not the other way round. With rows a, b, c
        // and the order 2, 0, 1 the copy becomes c, a, b.
        connections_.push_back(
            connect_signal(model_, "rows-reordered", [this](GtkTreePath*, GtkTreeIter*, gpointer order) {
                const int* new_order = static_cast<const int*>(order);
                std::vector<KorvelFile*> reordered;
                for (size_t position = 0; position < rows_.size(); ++position)
                    reordered.push_back(rows_.at(new_order[position]));
                rows_ = std::move(reordered);
            }));
    }

    const std::vector<KorvelFile*>& rows() const { return rows_; }
    int changes() const { return changes_; }

    // The rows as a walk over the model's iterators gives them.
    static std::vector<KorvelFile*> files_of(KorvelListModel* model)
    {
        // Each file is read through a temporary reference, so the pointers in the result own
        // nothing. A caller that needs a file after its row may have gone has to retain it.
        std::vector<KorvelFile*> files;
        GtkTreeIter iter;
        for (bool more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model), &iter); more;
             more = gtk_tree_model_iter_next(GTK_TREE_MODEL(model), &iter))
            files.push_back(korvel_list_model_get_file(model, &iter).get());
        return files;
    }

private:
    // The model is a flat list, so the first index of a path is the row's position.
    static int index_of(GtkTreePath* path) { return gtk_tree_path_get_indices(path)[0]; }

    // Reads the file through the column value, the way a view would, where files_of() uses the
    // model's own getter. Unsetting the value drops its reference, so the returned pointer is a
    // borrowed one.
    KorvelFile* file_at(GtkTreeIter* iter) const
    {
        GValue value = G_VALUE_INIT;
        gtk_tree_model_get_value(model_, iter, KORVEL_COLUMN_FILE, &value);
        auto* file = static_cast<KorvelFile*>(g_value_get_object(&value));
        g_value_unset(&value);
        return file;
    }

    // Held without a reference. A Replay that is local to a test body is destroyed before the
    // fixture lets go of the model.
    GtkTreeModel* model_;
    std::vector<KorvelFile*> rows_;
    int changes_ = 0;
    // Declared last and so destroyed first, before the rows that the handlers write to.
    std::vector<Connection> connections_;
};

// Owns the folder, the directory's file and the model for one test. Each test starts with none of
// them until it calls open().
class ListModel : public testing::Test {
protected:
    ListModel() { korvel_vfs_init(); }
    // The references are dropped by hand because members are destroyed only after this body, which
    // would be after the shutdown. The model goes before the folder it shows.
    ~ListModel() override
    {
        model.reset();
        folder.reset();
        directory.reset();
        korvel_vfs_shutdown();
    }

    // Shows the folder as a listing leaves it: each file read from its entry's type hint alone.
    void open(const std::string& path)
    {
        // A failed assertion here returns from open() only. The test body goes on, with the folder
        // and the model still unset.
        directory = korvel_file_get_for_path(korvel_vfs_path_new(path.c_str(), nullptr).get(), nullptr);
        ASSERT_TRUE(directory) << path;
        folder = korvel_folder_get_for_file(directory.get());
        model = korvel_list_model_new_with_folder(folder.get());
    }

    void sort_by(KorvelColumn column, GtkSortType order = GTK_SORT_ASCENDING)
    {
        gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(model.get()), column, order);
    }

    // Walks the rows afresh on each call, so a condition given to wait_until sees the present
    // state.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (KorvelFile* file : Replay::files_of(model.get()))
            result.push_back(korvel_file_get_display_name(file));
        return result;
    }

    static std::vector<std::string> names(const std::vector<KorvelFile*>& files)
    {
        std::vector<std::string> result;
        for (KorvelFile* file : files)
            result.push_back(korvel_file_get_display_name(file));
        return result;
    }

    // Takes the first row with that display name and reads the column as a view would. The string
    // that GTK hands out belongs to the caller, and take_string takes it over.
    std::string text_of(const std::string& name, KorvelColumn column) const
    {
        GtkTreeIter iter;
        GtkTreeModel* tree_model = GTK_TREE_MODEL(model.get());
        for (bool more = gtk_tree_model_get_iter_first(tree_model, &iter); more;
             more = gtk_tree_model_iter_next(tree_model, &iter)) {
            if (korvel_file_get_display_name(korvel_list_model_get_file(model.get(), &iter).get()) != name)
                continue;
            gchar* text = nullptr;
            gtk_tree_model_get(tree_model, &iter, column, &text, -1);
            return take_string(text);
        }
        // A fatal assertion cannot be used in a function that returns a value, so this records the
        // failure and gives an empty text.
        ADD_FAILURE() << name << " has no row";
        return "";
    }

    // Takes row positions, not names. They may come in any order and may repeat; an empty list
    // asks for the text without a selection.
    std::string statusbar(const std::vector<int>& selected) const
    {
        // Two lists are needed because the call takes plain pointers: the first owns the paths
        // until it returns, the second lends them.
        std::vector<TreePath> paths;
        std::vector<GtkTreePath*> borrowed;
        for (int position : selected) {
            paths.emplace_back(gtk_tree_path_new_from_indices(position, -1));
            borrowed.push_back(paths.back().get());
        }
        return korvel_list_model_get_statusbar_text(model.get(), borrowed);
    }

    Ref<KorvelFile> directory;
    Ref<KorvelFolder> folder;
    Ref<KorvelListModel> model;
};

// The access time comes first in the array, as utimensat expects. Swapping the two would mix up
// the columns for the accessed and modified dates.
void set_times(const std::string& path, time_t accessed, time_t modified)
{
    const timespec times[] = {{accessed, 0}, {modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

} // namespace

TEST_F(ListModel, SortsByEveryColumnStraightAfterAFastListing)
{
    // Each column orders these three files differently from their names.
    write_file("sorted/a.txt", "three bytes, the most", 0600);
    // The sizes are 21, 0 and 3 bytes, so ascending by size gives b, c, a.
    write_file("sorted/b.txt", "", 0644);
    write_file("sorted/c.txt", "one", 0755);
    // Modified at 100, 300, 200 gives a, c, b, and accessed at 200, 100, 300 gives b, a, c. The
    // two dates disagree, so reading the wrong one shows.
    set_times(home_path("sorted/a.txt"), 200, 100);
    set_times(home_path("sorted/b.txt"), 100, 300);
    set_times(home_path("sorted/c.txt"), 300, 200);
    open(home_path("sorted"));

    // The three files share their owner, group and type. The expected c, b, a for the descending
    // group shows that the fallback to names turns round with the order too.
    const struct {
        KorvelColumn column;
        GtkSortType order;
        std::vector<std::string> expected;
    } cases[] = {
        {KORVEL_COLUMN_NAME, GTK_SORT_ASCENDING, {"a.txt", "b.txt", "c.txt"}},
        {KORVEL_COLUMN_NAME, GTK_SORT_DESCENDING, {"c.txt", "b.txt", "a.txt"}},
        {KORVEL_COLUMN_SIZE, GTK_SORT_ASCENDING, {"b.txt", "c.txt", "a.txt"}},
        {KORVEL_COLUMN_SIZE, GTK_SORT_DESCENDING, {"a.txt", "c.txt", "b.txt"}},
        {KORVEL_COLUMN_PERMISSIONS, GTK_SORT_ASCENDING, {"a.txt", "b.txt", "c.txt"}},
        {KORVEL_COLUMN_PERMISSIONS, GTK_SORT_DESCENDING, {"c.txt", "b.txt", "a.txt"}},
        {KORVEL_COLUMN_DATE_MODIFIED, GTK_SORT_ASCENDING, {"a.txt", "c.txt", "b.txt"}},
        {KORVEL_COLUMN_DATE_ACCESSED, GTK_SORT_ASCENDING, {"b.txt", "a.txt", "c.txt"}},
        // Equal keys fall back to the names.
        {KORVEL_COLUMN_OWNER, GTK_SORT_ASCENDING, {"a.txt", "b.txt", "c.txt"}},
        {KORVEL_COLUMN_GROUP, GTK_SORT_DESCENDING, {"c.txt", "b.txt", "a.txt"}},
        {KORVEL_COLUMN_TYPE, GTK_SORT_ASCENDING, {"a.txt", "b.txt", "c.txt"}},
        {KORVEL_COLUMN_MIME_TYPE, GTK_SORT_ASCENDING, {"a.txt", "b.txt", "c.txt"}},
        {KORVEL_COLUMN_FILE_NAME, GTK_SORT_DESCENDING, {"c.txt", "b.txt", "a.txt"}},
    };
    // One copy lives through all the cases, so a wrong signal in one of them also spoils the
    // comparison in those after it.
    const Replay replay(model.get());
    for (const auto& test : cases) {
        // Each case starts from a listing anew, sorted by name: the records are the type hints' again.
        sort_by(KORVEL_COLUMN_NAME);
        // The reload comes while the rows are sorted by name. The sort that follows is then the
        // step that has to obtain the sizes, modes and times it compares.
        korvel_folder_reload(folder.get());
        sort_by(test.column, test.order);
        EXPECT_EQ(names(), test.expected) << "column " << test.column << ", order " << test.order;
        EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
    }
}

// Turning the order round reverses the files among themselves but leaves the folder m at the top.
TEST_F(ListModel, PutsFoldersFirstInBothOrdersUnlessTold)
{
    write_file("mixed/a");
    make_folder("mixed/m");
    write_file("mixed/z");
    open(home_path("mixed"));
    sort_by(KORVEL_COLUMN_NAME);
    EXPECT_THAT(names(), ElementsAre("m", "a", "z"));
    sort_by(KORVEL_COLUMN_NAME, GTK_SORT_DESCENDING);
    EXPECT_THAT(names(), ElementsAre("m", "z", "a"));

    const Replay replay(model.get());
    // The setter must sort again by itself, as no sort_by follows. Without the rule m is an
    // ordinary name between z and a.
    korvel_list_model_set_folders_first(model.get(), false);
    EXPECT_THAT(names(), ElementsAre("z", "m", "a"));
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));

    // The change of the folder rule must leave the column and the direction alone. The order
    // starts as ascending here, so a call that wrote nothing would fail the check.
    gint column = -1;
    GtkSortType order = GTK_SORT_ASCENDING;
    ASSERT_TRUE(gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(model.get()), &column, &order));
    EXPECT_EQ(column, KORVEL_COLUMN_NAME);
    EXPECT_EQ(order, GTK_SORT_DESCENDING);
}

TEST_F(ListModel, ALinkToAFolderGoesWithTheFoldersStraightAfterAFastListing)
{
    write_file("linked/a");
    make_folder("linked/m");
    write_file("linked/z");
    // Both targets are relative to the folder of the link. A directory entry's type says only that
    // it is a link, so telling n, which leads to a folder, from b, which leads to a file, takes a
    // look at the target.
    ASSERT_EQ(symlink("m", home_path("linked/n").c_str()), 0);
    ASSERT_EQ(symlink("a", home_path("linked/b").c_str()), 0);
    open(home_path("linked"));
    sort_by(KORVEL_COLUMN_NAME);
    EXPECT_THAT(names(), ElementsAre("m", "n", "a", "b", "z"));

    // Files that arrive later are placed among rows that are still in order.
    write_file("linked/c");
    // The new folder o belongs after the link n, which works only if n still counts as a folder
    // when o is placed.
    make_folder("linked/o");
    korvel_folder_reload(folder.get());
    EXPECT_THAT(names(), ElementsAre("m", "n", "o", "a", "b", "c", "z"));
}

// In the case sensitive order the capital B comes before the small a, so Banana leads. Ignoring
// case, a comes before b.
TEST_F(ListModel, SortsByCaseOnlyWhenCaseSensitive)
{
    for (const char* name : {"apple", "Banana", "cherry"})
        write_file(std::string("cased/") + name);
    open(home_path("cased"));
    const Replay replay(model.get());
    for (KorvelColumn column : {KORVEL_COLUMN_NAME, KORVEL_COLUMN_FILE_NAME}) {
        // The first mode is set before the sort. The second is set with the sort already in force,
        // so that setter has to reorder the rows by itself.
        korvel_list_model_set_case_sensitive(model.get(), true);
        sort_by(column);
        EXPECT_THAT(names(), ElementsAre("Banana", "apple", "cherry")) << column;
        korvel_list_model_set_case_sensitive(model.get(), false);
        EXPECT_THAT(names(), ElementsAre("apple", "Banana", "cherry")) << column;
    }
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
}

TEST_F(ListModel, FollowsAnotherProcessInOrderAndItsSignalsReplayToTheSameRows)
{
    make_folder("busy");
    for (int index = 0; index < 20; ++index)
        write_file(strprintf("busy/file %d", index));
    open(home_path("busy"));
    sort_by(KORVEL_COLUMN_NAME);
    const Replay replay(model.get());
    // A view that follows the signals too: it complains of any that does not fit its rows.
    start_toolkit();
    const Ref<GtkWidget> view = sink(gtk_tree_view_new_with_model(GTK_TREE_MODEL(model.get())));

    // Creations, renames (also into and out of hiding) and deletions, in an order that is the same each run.
    std::mt19937 random(7);
    // Mirrors what the folder holds at each point of the script. Each mv and rm therefore names an
    // existing file, which matters because set -e stops the script at the first failure.
    std::vector<std::string> present;
    for (int index = 0; index < 20; ++index)
        present.push_back(strprintf("file %d", index));
    std::string script = "set -e\n";
    for (int step = 0; step < 120; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 2)(random);
        // The step number makes each name new, so a rename never overwrites a file. Every seventh
        // step gives a hidden name: step 7 gives \".new 7\", step 8 gives \"new 8\".
        const std::string fresh = strprintf("%snew %d", step % 7 == 0 ? "." : "", step);
        // An empty list has to lead to a creation, since size() - 1 below would wrap round to a
        // huge number.
        if (kind == 0 || present.empty()) {
            script += "touch " + shell_quote(fresh) + "\n";
            present.push_back(fresh);
            continue;
        }
        const size_t chosen = std::uniform_int_distribution<size_t>(0, present.size() - 1)(random);
        if (kind == 1) {
            script += "mv " + shell_quote(present[chosen]) + " " + shell_quote(fresh) + "\n";
            present[chosen] = fresh;
        } else {
            script += "rm " + shell_quote(present[chosen]) + "\n";
            present.erase(present.begin() + chosen);
        }
    }
    ASSERT_EQ(run_command({"sh", "-c", script}, home_path("busy")).status, 0);

    // The expected names come from the disk after the script has ended, not from the list kept
    // above, and are sorted with the same comparison as the name column.
    std::vector<std::string> expected;
    for (const std::string& name : list_folder(home_path("busy"))) {
        if (name[0] != '.')
            expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return korvel_file_compare_names(a.c_str(), b.c_str(), true) < 0;
    });
    // The model hears of the other process's changes through the main loop, so the rows are
    // compared only once they have settled.
    EXPECT_TRUE(wait_until([&] { return names() == expected; })) << testing::PrintToString(names());
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
    // The count covers the rows shown, so hidden files are left out of it.
    EXPECT_EQ(korvel_list_model_get_num_files(model.get()), expected.size());
}

TEST_F(ListModel, MovesARenamedRowToItsPlaceAndIntoHiding)
{
    for (const char* name : {"b", "d", "f", "h"})
        write_file(std::string("renamed/") + name);
    open(home_path("renamed"));
    sort_by(KORVEL_COLUMN_NAME);
    const Replay replay(model.get());
    // The file has to be retained because it leaves the rows while its name is hidden, and the
    // pointers from files_of() own nothing.
    const Ref<KorvelFile> file = retain(Replay::files_of(model.get())[0]);

    // The row goes from position 0 to 2. Counted with the old row still in place, the spot before
    // h would be 3, so the removal has to be allowed for.
    ASSERT_TRUE(korvel_file_rename(file.get(), "g", nullptr));
    EXPECT_THAT(names(), ElementsAre("d", "f", "g", "h"));
    ASSERT_TRUE(korvel_file_rename(file.get(), "a", nullptr));
    EXPECT_THAT(names(), ElementsAre("a", "d", "f", "h"));
    // A hidden name takes the row out altogether, and the next rename has to bring the same file
    // back between d and f.
    ASSERT_TRUE(korvel_file_rename(file.get(), ".a", nullptr));
    EXPECT_THAT(names(), ElementsAre("d", "f", "h"));
    ASSERT_TRUE(korvel_file_rename(file.get(), "e", nullptr));
    EXPECT_THAT(names(), ElementsAre("d", "e", "f", "h"));
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
}

TEST_F(ListModel, ResortsFilesWhoseSizeChangedOnReload)
{
    write_file("growing/a", "1");
    write_file("growing/b", "22");
    write_file("growing/c", "333");
    open(home_path("growing"));
    sort_by(KORVEL_COLUMN_SIZE);
    ASSERT_THAT(names(), ElementsAre("a", "b", "c"));
    const Replay replay(model.get());

    // The size goes from 1 byte to 4, past the 2 and 3 of the others. The order is checked with no
    // wait, so it must be right when the reload returns.
    write_file("growing/a", "4444");
    korvel_folder_reload(folder.get());
    EXPECT_THAT(names(), ElementsAre("b", "c", "a"));
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
}

TEST_F(ListModel, HoldsHiddenFilesApartWithoutLosingOrDoublingThem)
{
    for (const char* name : {".config", "b", ".a", "c"})
        write_file(std::string("dotted/") + name);
    open(home_path("dotted"));
    sort_by(KORVEL_COLUMN_NAME);
    EXPECT_THAT(names(), ElementsAre("b", "c"));
    const Replay replay(model.get());

    korvel_list_model_set_show_hidden(model.get(), true);
    EXPECT_THAT(names(), ElementsAre(".a", ".config", "b", "c"));
    EXPECT_EQ(korvel_list_model_get_num_files(model.get()), 4u);
    korvel_list_model_set_show_hidden(model.get(), false);
    EXPECT_THAT(names(), ElementsAre("b", "c"));

    // The folder's own order and back.
    sort_by(KORVEL_COLUMN_NONE);
    // Only the number is checked, because the folder's own order is not fixed by the test.
    EXPECT_EQ(names().size(), 2u);
    // The hidden files join while no sort is in force and are then sorted in. Each must turn up
    // exactly once.
    korvel_list_model_set_show_hidden(model.get(), true);
    sort_by(KORVEL_COLUMN_NAME);
    EXPECT_THAT(names(), ElementsAre(".a", ".config", "b", "c"));
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
}

// Enough rows for the model's store to split and merge its blocks while the model announces them.
TEST_F(ListModel, KeepsItsIteratorsAndPathsThroughTheChangesOfALargeFolder)
{
    // Every third file, from 0 on, gets a leading dot: 500 are hidden and 1000 shown, which are
    // the counts used below.
    for (int index = 0; index < 1500; ++index)
        write_file(strprintf("large/%sfile %d", index % 3 ? "" : ".", index));
    open(home_path("large"));
    sort_by(KORVEL_COLUMN_NAME);
    GtkTreeModel* tree_model = GTK_TREE_MODEL(model.get());
    const Replay replay(model.get());
    // An iterator of a row in the middle, held through every change while that row stays.
    GtkTreeIter kept;
    ASSERT_TRUE(gtk_tree_model_iter_nth_child(tree_model, &kept, nullptr, 600));
    const Ref<KorvelFile> kept_file = korvel_list_model_get_file(model.get(), &kept);

    // Holds the rows against four views of them: the signals, a lookup by path at each position,
    // the order of neighbours, and the iterator kept from the start. A fatal assertion in here
    // ends only this call, not the test.
    const auto check = [&](size_t count, GtkSortType order) {
        const std::vector<KorvelFile*> rows = Replay::files_of(model.get());
        ASSERT_EQ(rows.size(), count);
        EXPECT_EQ(replay.rows(), rows);
        for (size_t position = 0; position < rows.size(); ++position) {
            GtkTreeIter iter;
            const TreePath path(gtk_tree_path_new_from_indices(int(position), -1));
            ASSERT_TRUE(gtk_tree_model_get_iter(tree_model, &iter, path.get()));
            ASSERT_EQ(korvel_list_model_get_file(model.get(), &iter).get(), rows[position]) << position;
            if (position > 0) {
                // The comparison is turned round for a descending order, so both directions must
                // give zero or less. Equal neighbours would pass.
                const int sign = order == GTK_SORT_ASCENDING ? 1 : -1;
                ASSERT_LE(sign * korvel_file_compare_names(korvel_file_get_display_name(rows[position - 1]),
                                                           korvel_file_get_display_name(rows[position]),
                                                           true),
                          0)
                    << position;
            }
        }
        EXPECT_EQ(korvel_list_model_get_file(model.get(), &kept), kept_file);
        // The way back from iterator to path must follow the row as others come and go around it,
        // so the path is looked up among the present rows.
        const TreePath kept_path(gtk_tree_model_get_path(tree_model, &kept));
        EXPECT_EQ(rows.at(gtk_tree_path_get_indices(kept_path.get())[0]), kept_file.get());
    };
    check(1000, GTK_SORT_ASCENDING);
    korvel_list_model_set_show_hidden(model.get(), true);
    check(1500, GTK_SORT_ASCENDING);
    sort_by(KORVEL_COLUMN_NAME, GTK_SORT_DESCENDING);
    check(1500, GTK_SORT_DESCENDING);
    korvel_list_model_set_show_hidden(model.get(), false);
    check(1000, GTK_SORT_DESCENDING);
    sort_by(KORVEL_COLUMN_NAME);
    check(1000, GTK_SORT_ASCENDING);

    // Another process takes most of the rows away and brings new ones, around the kept row.
    const std::string kept_name = korvel_file_get_display_name(kept_file.get());
    std::string script = "set -e\n";
    // Takes away the shown files whose number is not a multiple of 5, which is 800 of the 1000 at
    // most; the kept one is spared. The hidden files stay as they are.
    for (int index = 0; index < 1500; ++index) {
        if (index % 3 && index % 5 && strprintf("file %d", index) != kept_name)
            script += strprintf("rm 'file %d'\n", index);
    }
    for (int index = 0; index < 300; ++index)
        script += strprintf("touch 'new %d'\n", index);
    ASSERT_EQ(run_command({"sh", "-c", script}, home_path("large")).status, 0);
    std::vector<std::string> expected;
    for (const std::string& name : list_folder(home_path("large"))) {
        if (name[0] != '.')
            expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return korvel_file_compare_names(a.c_str(), b.c_str(), true) < 0;
    });
    EXPECT_TRUE(wait_until([&] { return names() == expected; }));
    // The size comes from the disk listing, as the number left depends on whether the kept file
    // would otherwise have been removed.
    check(expected.size(), GTK_SORT_ASCENDING);
}

TEST_F(ListModel, TakesTheFolderOrderLikeANewModelOfIt)
{
    for (int index = 0; index < 30; ++index)
        write_file(strprintf("natural/%d", index));
    open(home_path("natural"));
    // Taken before any sort is set, so this is the order a new model gives. The check after the
    // descending sort makes sure that there is something to restore.
    const std::vector<std::string> folder_order = names();
    sort_by(KORVEL_COLUMN_NAME, GTK_SORT_DESCENDING);
    ASSERT_NE(names(), folder_order);

    start_toolkit();
    GtkWidget* view = gtk_scrolled_window_new(nullptr, nullptr);
    const Ref<GtkWidget> held = sink(view);
    GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(model.get()));
    gtk_container_add(GTK_CONTAINER(view), list);
    // The model is told of the scrolled window, whose child is the tree view showing it. After the
    // order is restored, that tree view must still have this model.
    korvel_list_model_set_view(model.get(), GTK_SCROLLED_WINDOW(view));
    const Replay replay(model.get());
    sort_by(KORVEL_COLUMN_NONE);
    EXPECT_EQ(names(), folder_order);
    EXPECT_EQ(replay.rows(), Replay::files_of(model.get()));
    EXPECT_EQ(gtk_tree_view_get_model(GTK_TREE_VIEW(list)), GTK_TREE_MODEL(model.get()));

    gint column = -1;
    gtk_tree_sortable_get_sort_column_id(GTK_TREE_SORTABLE(model.get()), &column, nullptr);
    EXPECT_EQ(column, KORVEL_COLUMN_NONE);
}

TEST_F(ListModel, ShowsTheColumnsOfEachKindOfFile)
{
    write_file("kinds/notes.txt", "12345", 0640);
    // 1000000000 seconds after the epoch is 2001-09-09 01:46:40 in UTC, so the text expected at
    // the end needs the test to run in that time zone.
    set_times(home_path("kinds/notes.txt"), 1000000000, 1000000000);
    // The path of the link comes first and its target second, the reverse of symlink(). This
    // target does not exist.
    make_link("kinds/dangling", "nowhere");
    make_link("kinds/to notes", "notes.txt");
    open(home_path("kinds"));

    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_PERMISSIONS), "-rw-r-----");
    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_SIZE), "5 B");
    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_MIME_TYPE), "text/plain");
    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_FILE_NAME), "notes.txt");
    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_NONE), "notes.txt");
    EXPECT_EQ(text_of("dangling", KORVEL_COLUMN_TYPE), "broken link");
    const std::string comment = text_of("notes.txt", KORVEL_COLUMN_TYPE);
    EXPECT_FALSE(comment.empty());
    EXPECT_EQ(text_of("to notes", KORVEL_COLUMN_TYPE), "link to " + comment);
    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_GROUP), text_of("to notes", KORVEL_COLUMN_GROUP));
    EXPECT_NE(text_of("notes.txt", KORVEL_COLUMN_OWNER), "");

    // Every row reads anew in another date style.
    const Replay replay(model.get());
    // The folder has three rows, and each must be announced as changed once. The copy was created
    // just before, so earlier changes are not counted.
    korvel_list_model_set_date_style(model.get(), KORVEL_DATE_STYLE_ISO);
    EXPECT_EQ(replay.changes(), 3);
    EXPECT_EQ(text_of("notes.txt", KORVEL_COLUMN_DATE_MODIFIED), "2001-09-09 01:46:40");
}

TEST_F(ListModel, WritesTheStatusBarTexts)
{
    // The unit is 1024 bytes, so 2048 reads as 2.0 kB. Together with the 4 bytes of the small file
    // it is 2052, still 2.0 kB after rounding.
    write_file("status/big", std::string(2048, 'x'));
    write_file("status/small", "1234");
    make_link("status/void", "nowhere");
    make_folder("status/empty");
    open(home_path("status"));
    sort_by(KORVEL_COLUMN_NAME);
    ASSERT_THAT(names(), ElementsAre("empty", "big", "small", "void"));

    EXPECT_EQ(statusbar({3}), "\"void\" broken link");
    EXPECT_EQ(statusbar({2}), "\"small\" (4 B) " + text_of("small", KORVEL_COLUMN_TYPE));
    EXPECT_EQ(statusbar({1, 2}), "2 items selected (2.0 kB)");

    // A model without a folder has no place whose free space it could tell, so its text ends after
    // the number of items.
    const Ref<KorvelListModel> bare = korvel_list_model_new();
    EXPECT_EQ(korvel_list_model_get_statusbar_text(bare.get(), {}), "0 items");
    // Row 0 is the folder \"empty\", as folders come first. The model then has a folder but no
    // rows, and the free space is back in the text.
    korvel_list_model_set_folder(model.get(),
                                 korvel_folder_get_for_file(Replay::files_of(model.get())[0]).get());
    EXPECT_THAT(statusbar({}), testing::StartsWith("0 items, Free space: "));
}

TEST_F(ListModel, TellsTheTotalOfTheSizesOnceGatheredInIdleTime)
{
    write_file("totals/one", std::string(3072, 'x'));
    write_file("totals/two", std::string(1024, 'x'));
    open(home_path("totals"));
    int notified = 0;
    const Connection counted =
        connect_signal(model.get(), "notify::num-files", [&](GParamSpec*) { ++notified; });

    // Has to be checked before the main loop runs, while the total is still missing. Afterwards it
    // is 3072 + 1024 = 4096 bytes, or 4.0 kB.
    EXPECT_THAT(statusbar({}), testing::StartsWith("2 items, Free space: "));
    ASSERT_TRUE(wait_until([&] { return notified > 0; }));
    EXPECT_THAT(statusbar({}), testing::StartsWith("2 items (4.0 kB), Free space: "));

    // A change of the rows takes the total back until it is gathered again.
    write_file("totals/three", std::string(1024, 'x'));
    ASSERT_TRUE(wait_until([&] { return korvel_list_model_get_num_files(model.get()) == 3; }));
    EXPECT_THAT(statusbar({}), testing::StartsWith("3 items, Free space: "));
    // The total comes back without another call for it: 4096 + 1024 = 5120 bytes, or 5.0 kB.
    ASSERT_TRUE(wait_until([&] { return statusbar({}).starts_with("3 items (5.0 kB)"); }));

    // Every row selected adds up to the same total, also after a file has grown.
    sort_by(KORVEL_COLUMN_NAME);
    EXPECT_EQ(statusbar({2, 0, 1}), "3 items selected (5.0 kB)");
    // By name the rows are one, three, two. Row 0 given twice counts twice: 3072 + 3072 + 1024 =
    // 7168 bytes, or 7.0 kB. Three paths are as many as there are rows, so a number alone does not
    // prove that every row is selected.
    EXPECT_EQ(statusbar({0, 0, 1}), "3 items selected (7.0 kB)");
    // The file grows from 1024 to 2048 bytes, which makes 6144 in all. The number of rows stays
    // the same, so the total must follow the change of size.
    write_file("totals/two", std::string(2048, 'x'));
    ASSERT_TRUE(wait_until([&] { return statusbar({0, 1, 2}) == "3 items selected (6.0 kB)"; }));
}

TEST_F(ListModel, FindsTheRowsOfFilesAndOfPatternsLastRowFirst)
{
    for (const char* name : {"a.png", "b.txt", "c.png", "d.png"})
        write_file(std::string("found/") + name);
    open(home_path("found"));
    sort_by(KORVEL_COLUMN_NAME);
    const auto positions = [](const std::vector<TreePath>& paths) {
        std::vector<int> result;
        for (const TreePath& path : paths)
            result.push_back(gtk_tree_path_get_indices(path.get())[0]);
        return result;
    };
    // The pattern has to match the whole name: \"*.png\" finds three rows, while a bare \"png\"
    // finds none.
    EXPECT_THAT(positions(korvel_list_model_get_paths_for_pattern(model.get(), "*.png")),
                ElementsAre(3, 2, 0));
    EXPECT_THAT(positions(korvel_list_model_get_paths_for_pattern(model.get(), "?.txt")), ElementsAre(1));
    EXPECT_THAT(positions(korvel_list_model_get_paths_for_pattern(model.get(), "png")), IsEmpty());

    const std::vector<KorvelFile*> rows = Replay::files_of(model.get());
    // The files are given first row first and the answer is still 2, 0. The directory itself has
    // no row in the model and is passed over without an entry.
    const std::vector<Ref<KorvelFile>> chosen = {retain(rows[0]), retain(rows[2]), directory};
    EXPECT_THAT(positions(korvel_list_model_get_paths_for_files(model.get(), chosen)), ElementsAre(2, 0));
}

TEST_F(ListModel, PassesAFolderErrorOnAndLetsTheFolderGo)
{
    // Root may read a folder whatever its mode, so without giving up that privilege the chmod
    // below would cause no error.
    const Unprivileged unprivileged;
    write_file("failing/one");
    open(home_path("failing"));
    const Replay replay(model.get());
    std::vector<std::string> errors;
    // A handler may still ask the model which folder failed, so the folder must be let go after
    // the signal and not before.
    const Connection failed = connect_signal(model.get(), "error", [&](GError* error) {
        errors.push_back(error->message);
        EXPECT_EQ(korvel_list_model_get_folder(model.get()), folder.get()) << "dropped only after the signal";
    });

    ASSERT_EQ(chmod(home_path("failing").c_str(), 0), 0);
    korvel_folder_reload(folder.get());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(korvel_list_model_get_folder(model.get()), nullptr);
    EXPECT_EQ(korvel_list_model_get_num_files(model.get()), 0u);
    // The rows must go through row signals too, or the copy would still hold the file.
    EXPECT_THAT(replay.rows(), IsEmpty());
}

TEST_F(ListModel, EmptiesWhenItsFolderGoes)
{
    write_file("doomed/inside");
    open(home_path("doomed"));
    ASSERT_EQ(korvel_list_model_get_num_files(model.get()), 1u);
    const Replay replay(model.get());
    // The model must let go of the folder and announce its rows as deleted before this call
    // returns, as nothing waits here.
    korvel_file_destroy(directory.get());
    EXPECT_EQ(korvel_list_model_get_folder(model.get()), nullptr);
    EXPECT_THAT(replay.rows(), IsEmpty());
}

// A comparison with cycles breaks what std::sort requires, and its behaviour is then undefined.
// This sort has to end and keep each element, whatever order comes out.
TEST(ListModelOrder, MergeSortKeepsEveryElementWhenTheComparisonHasCycles)
{
    // Rock, paper, scissors: each beats the next, so there is no order to find.
    std::vector<int> items;
    // The values 0, 1, 2 repeat through 1000 items: 333 full rounds and one more 0, hence 334
    // zeros and 333 of each other value.
    for (int index = 0; index < 1000; ++index)
        items.push_back(index % 3);
    merge_sort(items, [](int a, int b) { return (a + 1) % 3 == b; });
    EXPECT_EQ(std::count(items.begin(), items.end(), 0), 334);
    EXPECT_EQ(std::count(items.begin(), items.end(), 1), 333);
    EXPECT_EQ(std::count(items.begin(), items.end(), 2), 333);

    std::vector<int> numbers(100);
    // Filling from the back gives 99 down to 0, so the sort starts with every pair in the wrong
    // order.
    std::iota(numbers.rbegin(), numbers.rend(), 0);
    merge_sort(numbers, std::less<>());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
}

/*
 * Checks the rename model through its visible rows: which new names it shows, which rows it marks
 * as clashing, when it allows renaming, and what it announces as rows come, move and go. Most
 * tests make files in the scratch folder, load them with model_of and compare the result through
 * expect_rows, which runs the main loop until the model has caught up. can_rename is often awaited
 * separately, because it may turn true or false later than the rows change. The first test needs
 * no model and looks only at how a name is split.
 */
#include "app/core/toolkit.h"
#include "base/signal.h"
#include "base/text.h"
#include "bulk_rename_fixture.h"
#include "support/files.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <map>

using testing::ElementsAre;
using testing::Pair;

namespace {

using BulkRenameModel = BulkRenameTest;

// Index -1 appends, so the rows start in the order of the list. A null renamer is passed on as it
// is, for the test without one.
Ref<KorvelRenamerModel> model_of(std::initializer_list<KorvelFile*> files, KorvelxRenamer* renamer)
{
    Ref<KorvelRenamerModel> model = korvel_renamer_model_new();
    korvel_renamer_model_set_renamer(model.get(), renamer);
    for (KorvelFile* file : files)
        korvel_renamer_model_insert(model.get(), file, -1);
    return model;
}

bool can_rename(KorvelRenamerModel* model)
{
    return korvel_renamer_model_get_can_rename(model);
}

// The -1 ends the variable argument list and is not an index, so the path has one level:
// path_at(2) is the third row.
TreePath path_at(int index)
{
    return TreePath(gtk_tree_path_new_from_indices(index, -1));
}

// A part that does not exist gives no value at all, not an empty text: ".profile" has no suffix
// because its only dot comes first, and "notes." has nothing after its dot. Wherever there is a
// value, the three pieces joined give the whole name again.
TEST(BulkRenameNames, EachModeCutsOutItsPartOfTheName)
{
    struct Case {
        const char* name;
        KorvelRenamerMode mode;
        std::optional<std::vector<std::string>> parts;
    };
    using Parts = std::vector<std::string>;
    // The last dot decides: "archive.tar.gz" splits into "archive.tar" and ".gz". In suffix mode
    // the dot stays with the text before, in name mode with the text after, so the renamer never
    // gets the dot that separates the two.
    const Case cases[] = {
        {"photo.jpg", KORVEL_RENAMER_MODE_NAME, Parts{"", "photo", ".jpg"}},
        {"photo.jpg", KORVEL_RENAMER_MODE_SUFFIX, Parts{"photo.", "jpg", ""}},
        {"photo.jpg", KORVEL_RENAMER_MODE_BOTH, Parts{"", "photo.jpg", ""}},
        {"archive.tar.gz", KORVEL_RENAMER_MODE_NAME, Parts{"", "archive.tar", ".gz"}},
        {"archive.tar.gz", KORVEL_RENAMER_MODE_SUFFIX, Parts{"archive.tar.", "gz", ""}},
        {".profile", KORVEL_RENAMER_MODE_NAME, Parts{"", ".profile", ""}},
        {".profile", KORVEL_RENAMER_MODE_SUFFIX, std::nullopt},
        {"notes.", KORVEL_RENAMER_MODE_NAME, Parts{"", "notes.", ""}},
        {"notes.", KORVEL_RENAMER_MODE_SUFFIX, std::nullopt},
        {"README", KORVEL_RENAMER_MODE_SUFFIX, std::nullopt},
        {"größe.tärt", KORVEL_RENAMER_MODE_SUFFIX, Parts{"größe.", "tärt", ""}},
    };
    for (const Case& c : cases) {
        const auto parts = korvel_renamer_split_name(c.name, c.mode);
        // Two empty optionals compare as equal, so the one check below covers a missing split as
        // well as all three pieces.
        std::optional<Parts> got;
        if (parts)
            got = Parts{parts->before, parts->text, parts->after};
        EXPECT_EQ(got, c.parts) << c.name << " in mode " << c.mode;
    }
}

TEST_F(BulkRenameModel, ShowsNewNamesOfTheChosenPartAndCountsOnlyRealChanges)
{
    const auto a = file_of(scratch_path("files/a-a.txt"));
    const auto b = file_of(scratch_path("files/b.txt"));
    const auto replace = replacing("a", "x");
    const auto model = model_of({a.get(), b.get()}, replace.get());

    // The suffix is kept, and a name that does not change counts as no new name.
    expect_rows(model.get(), {{"a-a.txt", "x-x.txt", false}, {"b.txt", "", false}});
    EXPECT_TRUE(wait_until([&] { return can_rename(model.get()); }));

    // Mode and pattern both change before the main loop runs again, so only their joint result is
    // awaited. Now just "txt" is searched, and both of its letters t change: "TxT".
    korvel_renamer_model_set_mode(model.get(), KORVEL_RENAMER_MODE_SUFFIX);
    g_object_set(replace.get(), "pattern", "t", "replacement", "T", nullptr);
    expect_rows(model.get(), {{"a-a.txt", "a-a.TxT", false}, {"b.txt", "b.TxT", false}});

    // No suffix contains a "q", so no row has a new name left and renaming must be switched off.
    // The replacement is still "T".
    g_object_set(replace.get(), "pattern", "q", nullptr);
    expect_rows(model.get(), {{"a-a.txt", "", false}, {"b.txt", "", false}});
    EXPECT_TRUE(wait_until([&] { return !can_rename(model.get()); }));
}

TEST_F(BulkRenameModel, MarksNamesThatWouldClashInOneFolderOnly)
{
    const auto one = file_of(scratch_path("left/one-1"));
    const auto two = file_of(scratch_path("left/one-2"));
    const auto other = file_of(scratch_path("right/one-3"));
    const auto model = model_of({one.get(), two.get(), other.get()}, replacing("-[0-9]", "").get());
    // The test's own reference to the renamer ended with the statement above, so it is fetched
    // from the model. Read literally, "-[0-9]" occurs in none of the names; as a regular
    // expression it cuts off "-1", "-2" and "-3", and all three files want to be called "one".
    g_object_set(korvel_renamer_model_get_renamer(model.get()), "regexp", TRUE, nullptr);

    // The third row gets the same new name but lies in the folder "right", so it is not marked.
    // One clash anywhere in the list is enough to forbid renaming.
    expect_rows(model.get(), {{"one-1", "one", true}, {"one-2", "one", true}, {"one-3", "one", false}});
    EXPECT_FALSE(can_rename(model.get()));

    // Without the clash the list may be renamed again.
    korvel_renamer_model_remove(model.get(), path_at(1).get());
    expect_rows(model.get(), {{"one-1", "one", false}, {"one-3", "one", false}});
    EXPECT_TRUE(wait_until([&] { return can_rename(model.get()); }));
}

// The second row's name has no match, so by itself its new name would be empty, as for "b.txt"
// above. The clash is what makes the model fill it in.
TEST_F(BulkRenameModel, ANewNameThatIsAnotherRowsCurrentNameClashesWithIt)
{
    const auto first = file_of(scratch_path("first"));
    const auto second = file_of(scratch_path("second"));
    const auto model = model_of({first.get(), second.get()}, replacing("first", "second").get());

    // The row that keeps its name shows it, so that the user sees what it clashes with.
    expect_rows(model.get(), {{"first", "second", true}, {"second", "second", true}});
    EXPECT_FALSE(can_rename(model.get()));
}

TEST_F(BulkRenameModel, AFileRenamedElsewhereClearsTheClashItCaused)
{
    const auto first = file_of(scratch_path("first"));
    const auto second = file_of(scratch_path("second"));
    const auto model = model_of({first.get(), second.get()}, replacing("first", "second").get());
    expect_rows(model.get(), {{"first", "second", true}, {"second", "second", true}});

    // The rename goes through the file object and not through the model, which has to notice it
    // without help. As soon as the name "second" is free, the first row loses its mark and the
    // other row's new name is empty again.
    ASSERT_TRUE(korvel_file_rename(second.get(), "elsewhere", nullptr));
    expect_rows(model.get(), {{"first", "second", false}, {"elsewhere", "", false}});
    EXPECT_TRUE(wait_until([&] { return can_rename(model.get()); }));
}

TEST_F(BulkRenameModel, PositionsFollowInsertionsAndReorderingAndDuplicatesAreIgnored)
{
    const auto a = file_of(scratch_path("a"));
    const auto b = file_of(scratch_path("b"));
    const auto c = file_of(scratch_path("c"));
    const auto number = renamer("KorvelSbrNumberRenamer");
    const auto model = model_of({a.get(), b.get()}, number.get());
    expect_rows(model.get(), {{"a", "1. a", false}, {"b", "2. b", false}});

    // Index 0 puts "c" in front, and the numbers of the rows behind it go up by one.
    korvel_renamer_model_insert(model.get(), c.get(), 0);
    // "a" is already listed, so this adds no row, and it does not move the existing one to the end
    // either.
    korvel_renamer_model_insert(model.get(), a.get(), -1);
    expect_rows(model.get(), {{"c", "1. c", false}, {"a", "2. a", false}, {"b", "3. b", false}});

    // Position -1 means the end: c, a, b becomes a, b, c, and the numbers follow the new places.
    const TreePath first = path_at(0);
    GtkTreePath* moved[] = {first.get()};
    korvel_renamer_model_reorder(model.get(), moved, -1);
    expect_rows(model.get(), {{"a", "1. a", false}, {"b", "2. b", false}, {"c", "3. c", false}});

    const TreePath second = path_at(1);
    const TreePath third = path_at(2);
    // The paths are given in reverse, "c" before "b", yet the rows arrive at the front as b, c.
    // Moved rows keep their order in the list, whatever the order of the array.
    GtkTreePath* both[] = {third.get(), second.get()};
    korvel_renamer_model_reorder(model.get(), both, 0);
    expect_rows(model.get(), {{"b", "1. b", false}, {"c", "2. c", false}, {"a", "3. a", false}});
}

TEST_F(BulkRenameModel, ReorderingOneRowAndRemovingTheLastChangeNothingElse)
{
    const auto a = file_of(scratch_path("a"));
    const auto model = model_of({a.get()}, renamer("KorvelSbrNumberRenamer").get());
    expect_rows(model.get(), {{"a", "1. a", false}});
    int reordered = 0;
    // Connected as swapped, so that the handler gets the counter as its first argument and the
    // model's own arguments can be left out.
    const auto handler = g_signal_connect_swapped(model.get(), "rows-reordered",
                                                  G_CALLBACK(+[](int* count) { ++*count; }), &reordered);
    const TreePath first = path_at(0);
    // Moving the only row to the end leaves it where it is, so no rows-reordered signal may be
    // sent.
    GtkTreePath* paths[] = {first.get()};
    korvel_renamer_model_reorder(model.get(), paths, -1);
    EXPECT_EQ(reordered, 0);
    // The counter is a local variable of this test, so the handler is taken off once the count has
    // been checked.
    g_signal_handler_disconnect(model.get(), handler);

    korvel_renamer_model_clear(model.get());
    expect_rows(model.get(), {});
    // Work still waiting from before the clearing runs here, so that a late update could not turn
    // renaming on unnoticed.
    run_pending();
    EXPECT_FALSE(can_rename(model.get()));
}

// The old names as the model serves them, walked row by row; each row's path and place must agree.
std::string listed(GtkTreeModel* model)
{
    std::string names;
    int index = 0;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter), ++index) {
        const TreePath path(gtk_tree_model_get_path(model, &iter));
        EXPECT_EQ(gtk_tree_path_get_indices(path.get())[0], index);
        // The same row reached by its index must carry the same data as the row reached by
        // walking.
        GtkTreeIter nth;
        EXPECT_TRUE(gtk_tree_model_iter_nth_child(model, &nth, nullptr, index));
        EXPECT_EQ(nth.user_data, iter.user_data);
        gchar* name = nullptr;
        gtk_tree_model_get(model, &iter, KORVEL_RENAMER_MODEL_COLUMN_OLDNAME, &name, -1);
        names += take_string(name);
    }
    // A null parent asks for the number of top-level rows. After the walk, index holds how many
    // rows were seen, so both counts must agree.
    EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), index);
    return names;
}

// As when a selection is removed, or files are dropped between rows.
TEST_F(BulkRenameModel, RowsRemovedOrInsertedInRunsAreAnnouncedWithTheListAsItThenIs)
{
    // The map sorts by name, so the rows go in as a to h, and it keeps the files alive for the
    // whole test.
    std::map<std::string, Ref<KorvelFile>> files;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        files[name] = file_of(scratch_path(name));
    const auto model = model_of({}, renamer("KorvelSbrNumberRenamer").get());
    for (const auto& [name, file] : files)
        korvel_renamer_model_insert(model.get(), file.get(), -1);
    GtkTreeModel* tree_model = GTK_TREE_MODEL(model.get());
    ASSERT_EQ(listed(tree_model), "abcdefgh");

    std::vector<std::pair<int, std::string>> heard;
    // The list is read inside the handler, since a listener must find the model already in the
    // state that the signal tells of. Each reading also runs the checks of paths and counts in
    // listed.
    const auto listen = [&](GtkTreePath* path) {
        heard.emplace_back(gtk_tree_path_get_indices(path)[0], listed(tree_model));
    };
    const Connection deleted = connect_signal(tree_model, "row-deleted", listen);
    const Connection inserted =
        connect_signal(tree_model, "row-inserted", [&](GtkTreePath* path, GtkTreeIter*) { listen(path); });
    // All positions refer to the list before the removal: e, b, g, d, and e once more. The signals
    // are expected from the highest position down, 6, 4, 3, 1, so that each index is still right
    // when its row goes. The repeated 4 must not take a second row.
    const TreePath paths[] = {path_at(4), path_at(1), path_at(6), path_at(3), path_at(4)};
    // The TreePath objects above stay the owners; these bare pointers serve the call only.
    std::vector<GtkTreePath*> borrowed;
    for (const TreePath& path : paths)
        borrowed.push_back(path.get());
    korvel_renamer_model_remove_paths(model.get(), borrowed);
    EXPECT_THAT(heard, ElementsAre(Pair(6, "abcdefh"), Pair(4, "abcdfh"), Pair(3, "abcfh"), Pair(1, "acfh")));
    expect_rows(model.get(),
                {{"a", "1. a", false}, {"c", "2. c", false}, {"f", "3. f", false}, {"h", "4. h", false}});

    heard.clear();
    // Each index counts the rows put back before it. "d" belongs at 3 only because "b" is already
    // back at 1: "acfh" becomes "abcfh", then "abcdfh".
    korvel_renamer_model_insert(model.get(), files["b"].get(), 1);
    korvel_renamer_model_insert(model.get(), files["d"].get(), 3);
    korvel_renamer_model_insert(model.get(), files["e"].get(), 4);
    korvel_renamer_model_insert(model.get(), files["g"].get(), 6);
    EXPECT_THAT(heard,
                ElementsAre(Pair(1, "abcfh"), Pair(3, "abcdfh"), Pair(4, "abcdefh"), Pair(6, "abcdefgh")));
    expect_rows(model.get(), {{"a", "1. a", false},
                              {"b", "2. b", false},
                              {"c", "3. c", false},
                              {"d", "4. d", false},
                              {"e", "5. e", false},
                              {"f", "6. f", false},
                              {"g", "7. g", false},
                              {"h", "8. h", false}});

    const TreePath first = path_at(0);
    GtkTreePath* moved[] = {first.get()};
    korvel_renamer_model_reorder(model.get(), moved, -1);
    // No main loop runs between the move, this removal and the walk below, so the rows' places
    // have to be right at once: "bcdefgha" without "c" is "bdefgha".
    korvel_file_destroy(files["c"].get());
    EXPECT_EQ(listed(tree_model), "bdefgha");
    expect_rows(model.get(), {{"b", "1. b", false},
                              {"d", "2. d", false},
                              {"e", "3. e", false},
                              {"f", "4. f", false},
                              {"g", "5. g", false},
                              {"h", "6. h", false},
                              {"a", "7. a", false}});
}

TEST_F(BulkRenameModel, AFileThatIsDeletedLeavesTheList)
{
    const auto a = file_of(scratch_path("a"));
    const auto b = file_of(scratch_path("b"));
    const auto model = model_of({a.get(), b.get()}, renamer("KorvelSbrNumberRenamer").get());
    expect_rows(model.get(), {{"a", "1. a", false}, {"b", "2. b", false}});

    // The test still holds its reference to the file. Destroying the object is what takes the row
    // out, and "b" then moves up to number 1.
    korvel_file_destroy(a.get());
    expect_rows(model.get(), {{"b", "1. b", false}});
}

TEST_F(BulkRenameModel, NothingIsComputedWhileFrozen)
{
    const auto a = file_of(scratch_path("a"));
    const auto replace = replacing("a", "b");
    const auto model = model_of({a.get()}, replace.get());
    expect_rows(model.get(), {{"a", "b", false}});

    korvel_renamer_model_set_frozen(model.get(), true);
    // Freezing forbids renaming at once, although the row still shows a new name.
    EXPECT_FALSE(can_rename(model.get()));
    g_object_set(replace.get(), "replacement", "c", nullptr);
    run_pending();
    // The rows are read once, after the pending work. expect_rows could be satisfied by the old
    // name before any work had run.
    EXPECT_THAT(rows_of(GTK_TREE_MODEL(model.get())), ElementsAre(Row{"a", "b", false}));

    // Thawing must pick up the replacement that changed in the meantime, without another change to
    // the renamer.
    korvel_renamer_model_set_frozen(model.get(), false);
    expect_rows(model.get(), {{"a", "c", false}});
    EXPECT_TRUE(wait_until([&] { return can_rename(model.get()); }));
}

TEST_F(BulkRenameModel, WithoutARenamerNoRowHasANewName)
{
    const auto a = file_of(scratch_path("a"));
    const auto model = model_of({a.get()}, nullptr);
    expect_rows(model.get(), {{"a", "", false}});
    // An empty new name may be there from the start, so the waiting work is run before renaming is
    // checked to be off.
    run_pending();
    EXPECT_FALSE(can_rename(model.get()));
}

} // namespace

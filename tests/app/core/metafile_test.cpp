/*
 * Tests the store of per-file settings, both through its own calls and by looking at the TDB file
 * beneath it. Tests write with put() and read with fetch(), while dump() shows the raw bytes
 * through a separate program and put_raw() plants records of chosen bytes. The store is opened on
 * first use and can be dropped and opened again within a test, which is how outside changes to the
 * database come into view. Paths must be initialised before the store is used and shut down after
 * it is released.
 */
#include "app/core/model/metafile.h"

#include "base/owned.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/process.h"

#include <gmock/gmock.h>
#include <tdb.h>

#include <filesystem>

#include <fcntl.h>

using testing::Optional;

namespace {

class Metafile : public testing::Test {
protected:
    Metafile() { _korvel_vfs_path_init(); }
    ~Metafile() override
    {
        // Members are destroyed only after this body, so the store has to be released by hand
        // before the path layer goes away.
        metafile.reset();
        _korvel_vfs_path_shutdown();
    }

    // Opens the store on demand; after a metafile.reset() the next put() or fetch() comes through
    // here and gets it anew.
    KorvelMetafile* store()
    {
        if (!metafile)
            metafile = korvel_metafile_get_default();
        return metafile.get();
    }

    // Passes no default, so a missing value shows as nullopt. Tests that want the default handed
    // back call korvel_metafile_fetch directly.
    std::optional<std::string> fetch(const std::string& name, KorvelMetafileKey key)
    {
        return korvel_metafile_fetch(store(), path(name).get(), key);
    }

    void put(const std::string& name, KorvelMetafileKey key, const char* value, const char* default_value,
             guint scopes = KORVEL_METAFILE_SCOPE_SELF)
    {
        korvel_metafile_store(store(), path(name).get(), key, value, default_value, scopes);
    }

    static Ref<KorvelVfsPath> path(const std::string& name)
    {
        Ref<KorvelVfsPath> result = korvel_vfs_path_new(name.c_str(), nullptr);
        EXPECT_TRUE(result) << name;
        return result;
    }

    static std::string database_file() { return home_path(".cache/Korvel/metafile.tdb"); }

    // What the database's own dumping program reads from the file.
    static std::string dump(const std::string& key)
    {
        // tdbdump prints unprintable bytes as a backslash and two hex digits, so \0264 is byte 02
        // followed by the text "64". A non-zero exit status is reported as "<absent>".
        const Outcome outcome = run_command({"tdbdump", "-k", key, database_file()});
        return outcome.status == 0 ? outcome.output : "<absent>";
    }

    // Writes a record as another program might, while this process has the database closed.
    void put_raw(const std::string& key, std::string_view record)
    {
        // TDB refuses to open one file twice in a process, so the store must let go of it first.
        // The handle made here closes at the end of the function, before store() opens the file
        // again.
        metafile.reset();
        make_folder(".cache/Korvel");
        const Owned<TDB_CONTEXT, tdb_close> database(
            tdb_open(database_file().c_str(), 0, 0, O_CREAT | O_RDWR, 0600));
        ASSERT_TRUE(database);
        // TDB_DATA wants a mutable pointer although storing only reads the bytes. The length
        // excludes any terminating zero, so the key and record are stored exactly as given.
        const auto bytes = [](std::string_view text) {
            return TDB_DATA{reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), text.size()};
        };
        ASSERT_EQ(tdb_store(database.get(), bytes(key), bytes(record), TDB_REPLACE), 0);
    }

    Ref<KorvelMetafile> metafile;
};

} // namespace

TEST_F(Metafile, RecordsHoldPaddedEntriesThatOtherProgramsRead)
{
    put("/music", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32");
    // An entry is a key byte, the text, a zero, and further zeros up to a multiple of four. Here 1
    // + 17 + 1 = 19 bytes are padded to 20, whereas "64" makes exactly 4.
    put("/music", KORVEL_METAFILE_KEY_VIEW_TYPE, "KorvelDetailsView", "void");
    put("/music", KORVEL_METAFILE_KEY_VIEW_FLAGS, "3", "3");
    put("/music", KORVEL_METAFILE_KEY_WINDOW_GEOMETRY, "", "x");
    put("/music", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "128", "32", KORVEL_METAFILE_SCOPE_CHILDREN);
    put("/", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "16", "32", KORVEL_METAFILE_SCOPE_DESCENDANTS);

    // The newest entry first; a value equal to its default takes no entry; a text of two bytes needs no
    // padding.
    EXPECT_EQ(dump("/music"), R"(\03\00\00\00\01KorvelDetailsView\00\00\0264\00)");
    EXPECT_EQ(dump("/music/*/"), R"(\02128\00\00\00\00)");
    EXPECT_EQ(dump("//**/"), R"(\0216\00)");
}

TEST_F(Metafile, StoringTheDefaultRemovesTheEntryAndAtLastTheRecord)
{
    put("/a", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32");
    put("/a", KORVEL_METAFILE_KEY_VIEW_FLAGS, "1", "3");
    // Value and default are equal, so the entry is taken out and the one for the view flags stays.
    put("/a", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32", "32");
    EXPECT_EQ(dump("/a"), R"(\041\00\00)");
    EXPECT_EQ(fetch("/a", KORVEL_METAFILE_KEY_ZOOM_LEVEL), std::nullopt);

    // This was the last entry, so the record itself disappears instead of remaining empty.
    put("/a", KORVEL_METAFILE_KEY_VIEW_FLAGS, "3", "3");
    EXPECT_EQ(dump("/a"), "<absent>");
    EXPECT_EQ(korvel_metafile_fetch(store(), path("/a").get(), KORVEL_METAFILE_KEY_VIEW_FLAGS, "3"), "3");
}

TEST_F(Metafile, FoldersPassValuesToTheirChildrenAndDescendants)
{
    put("/top", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32", KORVEL_METAFILE_SCOPE_DESCENDANTS);
    put("/top/x", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "96", "32", KORVEL_METAFILE_SCOPE_CHILDREN);
    put("/top/x/own", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "16", "32");

    // A file's own value wins, then the parent's value for children, then a value for descendants
    // from further up. So /top/x/own reads 16 and not 96, and the grandchild under /top/x reads
    // 64, because the 96 reaches direct children only.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/top", std::nullopt},
        // Below the folder's children, which its value for children covers.
        {"/top/y", std::nullopt},
        {"/top/y/z", "64"},
        {"/top/y/z/deeper", "64"},
        {"/top/x", std::nullopt},
        {"/top/x/child", "96"},
        {"/top/x/own", "16"},
        {"/top/x/child/grandchild", "64"},
        {"/elsewhere/a/b", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(fetch(name, KORVEL_METAFILE_KEY_ZOOM_LEVEL), expected) << name;
}

TEST_F(Metafile, EmblemsBelongToOneFileAlone)
{
    // All three scopes are requested, but for emblems just the file's own value takes effect;
    // neither the child nor the deeper file sees it.
    put("/top", KORVEL_METAFILE_KEY_EMBLEMS, "important;cool", "",
        KORVEL_METAFILE_SCOPE_SELF | KORVEL_METAFILE_SCOPE_CHILDREN | KORVEL_METAFILE_SCOPE_DESCENDANTS);
    EXPECT_THAT(fetch("/top", KORVEL_METAFILE_KEY_EMBLEMS), Optional(std::string("important;cool")));
    EXPECT_EQ(korvel_metafile_fetch(store(), path("/top/file").get(), KORVEL_METAFILE_KEY_EMBLEMS, ""), "");
    EXPECT_EQ(fetch("/top/a/file", KORVEL_METAFILE_KEY_EMBLEMS), std::nullopt);

    put("/top", KORVEL_METAFILE_KEY_EMBLEMS, "", "", KORVEL_METAFILE_SCOPE_SELF);
    EXPECT_EQ(dump("/top"), "<absent>");
}

TEST_F(Metafile, ADefaultStoredBelowAnInheritedValueStaysInForce)
{
    const guint recursively =
        KORVEL_METAFILE_SCOPE_SELF | KORVEL_METAFILE_SCOPE_CHILDREN | KORVEL_METAFILE_SCOPE_DESCENDANTS;
    put("/top", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32", recursively);
    // Simply removing the entry would let the 64 from /top show through, so here the default has
    // to be stored explicitly. fetch() passes no default, so a "32" below can only come from a
    // record.
    put("/top/a", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32", "32", recursively);
    put("/top/b", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "48", "32", recursively);
    // Changes /top/b alone; its children keep the 48 stored for them a moment ago.
    put("/top/b", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32", "32", KORVEL_METAFILE_SCOPE_SELF);

    const std::pair<const char*, const char*> cases[] = {
        {"/top/a", "32"},   {"/top/a/x", "32"}, {"/top/a/x/y", "32"}, {"/top/b", "32"},
        {"/top/b/x", "48"}, {"/top/c", "64"},   {"/top/c/x", "64"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_THAT(fetch(name, KORVEL_METAFILE_KEY_ZOOM_LEVEL), Optional(std::string(expected))) << name;

    // Where nothing else would be inherited, the default needs no record.
    put("/top", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32", "32", recursively);
    // With the values of /top gone there is nothing left to override, so storing the default again
    // clears the explicit entries in all three scopes.
    put("/top/a", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32", "32", recursively);
    EXPECT_EQ(dump("/top/a"), "<absent>");
    EXPECT_EQ(dump("/top/a/*/"), "<absent>");
    EXPECT_EQ(dump("/top/a/**/"), "<absent>");
}

TEST_F(Metafile, RecordsThatAreNotWholeWordsEndingInZeroAreAbsent)
{
    // The literal is split because a hex escape takes in all hex digits that follow: "\x0264"
    // would be a single escape. The explicit length keeps the zeros, making 6 bytes, which is no
    // multiple of four.
    put_raw("/six", std::string_view("\x02"
                                     "64\0\0\0",
                                     6));
    // Four bytes, but the last is the digit 0 and not a zero byte.
    put_raw("/open", "\x02"
                     "640");
    put_raw("/short", std::string_view("\0", 1));
    put_raw("/good", std::string_view("\x02"
                                      "64\0",
                                      4));
    for (const char* name : {"/six", "/open", "/short"})
        EXPECT_EQ(fetch(name, KORVEL_METAFILE_KEY_ZOOM_LEVEL), std::nullopt) << name;
    EXPECT_THAT(fetch("/good", KORVEL_METAFILE_KEY_ZOOM_LEVEL), Optional(std::string("64")));

    // A record that reads as absent is replaced whole.
    put("/open", KORVEL_METAFILE_KEY_VIEW_FLAGS, "1", "3");
    // Only the new entry is there; nothing of the unreadable "640" is carried over.
    EXPECT_EQ(dump("/open"), R"(\041\00\00)");
}

TEST_F(Metafile, TrashPathsAreKeyedByUriAndOverlongPathsHaveNoRecord)
{
    put("trash:///old/file", KORVEL_METAFILE_KEY_EMBLEMS, "x", "");
    // The key is the whole URI, and the leading \00 is the key byte of the emblems entry, not
    // padding.
    EXPECT_EQ(dump("trash:///old/file"), R"(\00x\00\00)");

    // With the slash the path is 4102 bytes long, one more than a key may have, so the value is
    // dropped and the default comes back.
    const std::string overlong = "/" + std::string(4101, 'n');
    put(overlong, KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32");
    EXPECT_EQ(korvel_metafile_fetch(store(), path(overlong).get(), KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32"),
              "32");
    // Keys are at most 4101 bytes long: this path has a record for itself and for its children, but none for
    // its descendants.
    const std::string long_path = "/" + std::string(4097, 'n');
    const guint all =
        KORVEL_METAFILE_SCOPE_SELF | KORVEL_METAFILE_SCOPE_CHILDREN | KORVEL_METAFILE_SCOPE_DESCENDANTS;
    put(long_path, KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32", all);
    EXPECT_EQ(dump(long_path), R"(\0264\00)");
    EXPECT_EQ(dump(long_path + "/*/"), R"(\0264\00)");
    EXPECT_EQ(dump(long_path + "/**/"), "<absent>");
}

TEST_F(Metafile, WithoutADatabaseEverythingReadsAsTheDefault)
{
    struct Case {
        const char* what;
        void (*prepare)();
        const char* warning;
    };
    // Each case puts the wrong kind of thing in the way: a file where the cache folder belongs,
    // then a folder where the database file belongs.
    const Case cases[] = {
        {"no cache folder", [] { write_file(".cache/Korvel"); },
         "Failed to create the Korvel cache directory in"},
        {"no database", [] { make_folder(".cache/Korvel/metafile.tdb"); },
         "Failed to open metafile database in"},
    };
    for (const Case& with : cases) {
        // Clears the obstacle left by the previous case, which would otherwise hinder the next
        // one.
        std::filesystem::remove_all(home_path(".cache/Korvel"));
        with.prepare();
        const ExpectLog warning(with.warning);
        // The store is dropped while the log expectation is in place, so put() has to open it
        // again and the warning falls within its scope.
        metafile.reset();
        put("/a", KORVEL_METAFILE_KEY_ZOOM_LEVEL, "64", "32");
        EXPECT_EQ(korvel_metafile_fetch(store(), path("/a").get(), KORVEL_METAFILE_KEY_ZOOM_LEVEL, "32"),
                  "32")
            << with.what;
    }
}

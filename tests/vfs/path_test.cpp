/*
 * Checks how paths are parsed from local names and URIs, written back, compared, shared between
 * owners and turned into list text. The Path fixture starts and stops the path code around each
 * test, and every Ref lives inside a test body, so all are released before the shutdown. parse
 * serves the tests that expect valid text; those about errors call korvel_vfs_path_new themselves.
 */
#include "vfs/files/path.h"

#include "base/error.h"
#include "base/text.h"
#include "support/files.h"
#include "vfs/files/path_list.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

class Path : public testing::Test {
protected:
    Path() { _korvel_vfs_path_init(); }
    ~Path() override { _korvel_vfs_path_shutdown(); }
};

// Reports a failure but returns the null Ref all the same, so callers that go on to use the path
// assert it first. The error message is read only if the expectation fails.
Ref<KorvelVfsPath> parse(const std::string& text)
{
    Error error;
    Ref<KorvelVfsPath> path = korvel_vfs_path_new(text.c_str(), error.out());
    EXPECT_TRUE(path) << text << ": " << error.message();
    return path;
}

} // namespace

TEST_F(Path, IdentifiersParseToTheirNormalForm)
{
    // Dots are resolved after unescaping: in /a/%2e%2e/%2E%2E/b the first pair leaves a, the
    // second stays at the root, and /b remains. Names such as ..b and .c are ordinary. The host of
    // a file URI is dropped. In a local name % is a plain character and gets escaped itself.
    const struct {
        const char* identifier;
        const char* uri;
    } cases[] = {
        {"/", "file:///"},
        {"/a//b/./c/", "file:///a/b/c"},
        {"/../a/..b/.c", "file:///a/..b/.c"},
        {"/a/b/..", "file:///a"},
        {"file:///a/b/..", "file:///a"},
        {"file:///a/%2e%2e/%2E%2E/b", "file:///b"},
        {"file://host/x%20y", "file:///x%20y"},
        {"trash:", "trash:///"},
        {"trash:///", "trash:///"},
        {"trash:x", "trash:///x"},
        {"trash:///x/y", "trash:///x/y"},
        {"/%#?[]\\^`{|}\"<>;", "file:///%25%23%3F%5B%5D%5C%5E%60%7B%7C%7D%22%3C%3E%3B"},
        {"/!$&'()*+,-.:=@_~", "file:///!$&'()*+,-.:=@_~"},
    };
    for (const auto& [identifier, uri] : cases) {
        const Ref<KorvelVfsPath> path = parse(identifier);
        ASSERT_TRUE(path);
        EXPECT_EQ(korvel_vfs_path_dup_uri(path.get()), uri) << identifier;
    }
}

TEST_F(Path, TextThatNamesNoFileIsAnInvalidUri)
{
    // Unlike in file paths, dots in a trash URI are refused and not resolved. %2F and %00 would
    // put a slash or a NUL into a name, which no file name can hold.
    for (const char* text : {"", "http://example.org/a", "file:relative", "trash:///a/../b", "trash:///.",
                             "file:///a%2Fb", "file:///a%00b"}) {
        Error error;
        EXPECT_FALSE(korvel_vfs_path_new(text, error.out())) << text;
        EXPECT_TRUE(error.matches(G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI)) << text;
        EXPECT_EQ(error.message(), strprintf("The URI \"%s\" is invalid", text));
    }
}

TEST_F(Path, StrangeNamesSurviveTheLocalFormAndTheUri)
{
    for (const char* name : {"a b", "line\nfeed", "carriage\rreturn", "not utf-8 \xff\xfe", "100%", "#x?y"}) {
        const std::string local = home_path(name);
        const Ref<KorvelVfsPath> path = parse(local);
        ASSERT_TRUE(path);
        EXPECT_STREQ(korvel_vfs_path_get_name(path.get()), name);
        EXPECT_EQ(korvel_vfs_path_dup_string(path.get()), local);

        const std::string uri = korvel_vfs_path_dup_uri(path.get());
        EXPECT_TRUE(korvel_vfs_path_equal(parse(uri).get(), path.get())) << uri;
        // A second opinion on the escapes.
        EXPECT_EQ(take_string(g_filename_from_uri(uri.c_str(), nullptr, nullptr)), local);
    }
}

TEST_F(Path, TheHomeFolderAndItsAncestorsAreShared)
{
    const Ref<KorvelVfsPath> home = korvel_vfs_path_get_for_home();
    const Ref<KorvelVfsPath> parsed = parse(home_path("x/y"));
    // The parents are borrowed pointers, so parsed has to stay alive. The next line compares
    // addresses: the ancestor must be the very object kept for the home folder, not just an equal
    // one.
    KorvelVfsPath* parent = korvel_vfs_path_get_parent(korvel_vfs_path_get_parent(parsed.get()));
    EXPECT_EQ(parent, home.get());
    EXPECT_TRUE(korvel_vfs_path_is_home(parse(home_path()).get()));

    KorvelVfsPath* above = korvel_vfs_path_get_parent(home.get());
    EXPECT_EQ(korvel_vfs_path_relative(above, korvel_vfs_path_get_name(home.get())), home.get());
    EXPECT_FALSE(korvel_vfs_path_is_home(korvel_vfs_path_relative(home.get(), "x").get()));
    EXPECT_TRUE(korvel_vfs_path_is_root(korvel_vfs_path_get_for_root().get()));
}

TEST_F(Path, EqualityNeedsTheSameSchemeAndEveryName)
{
    const Ref<KorvelVfsPath> file = parse("/x/y");
    const Ref<KorvelVfsPath> trash = parse("trash:///x/y");
    EXPECT_FALSE(korvel_vfs_path_equal(file.get(), trash.get()));
    EXPECT_NE(korvel_vfs_path_hash(file.get()), korvel_vfs_path_hash(trash.get()));
    EXPECT_EQ(korvel_vfs_path_dup_string(trash.get()), "/x/y");

    EXPECT_TRUE(korvel_vfs_path_equal(file.get(), parse("file:///x/./y").get()));
    // The hash leaves out the folders above, so /x/y and /z/y collide, and the equality check has
    // to compare every name.
    EXPECT_EQ(korvel_vfs_path_hash(file.get()), korvel_vfs_path_hash(parse("/z/y").get()));
    EXPECT_FALSE(korvel_vfs_path_equal(file.get(), parse("/z/y").get()));
    EXPECT_FALSE(korvel_vfs_path_equal(file.get(), parse("/y").get()));
    // Names of four, five and eight bytes compare as whole words.
    EXPECT_FALSE(korvel_vfs_path_equal(parse("/abcd").get(), parse("/abcde").get()));
    EXPECT_FALSE(korvel_vfs_path_equal(parse("/abcdefgh").get(), parse("/abcdefgx").get()));

    EXPECT_TRUE(korvel_vfs_path_is_ancestor(parse("/a/b").get(), parse("/a").get()));
    EXPECT_TRUE(korvel_vfs_path_is_ancestor(parse("/a/b").get(), parse("/").get()));
    // A path is not its own ancestor.
    EXPECT_FALSE(korvel_vfs_path_is_ancestor(parse("/a/b").get(), parse("/a/b").get()));
    EXPECT_FALSE(korvel_vfs_path_is_ancestor(parse("trash:///a/b").get(), parse("/a").get()));
}

TEST_F(Path, FormsFitABufferOnlyWithTheirNul)
{
    const Ref<KorvelVfsPath> path = parse("/tmp/abc");
    char buffer[16];
    Error error;
    // The size and the result both count the NUL: /tmp/abc has 8 characters and needs 9 bytes, its
    // URI has 15 and needs 16. One byte less gives -1.
    EXPECT_EQ(korvel_vfs_path_to_string(path.get(), buffer, 9, error.out()), 9);
    EXPECT_STREQ(buffer, "/tmp/abc");
    EXPECT_EQ(korvel_vfs_path_to_string(path.get(), buffer, 8, error.out()), -1);
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG));
    EXPECT_STREQ(error.message(), "Path too long to fit into buffer");

    EXPECT_EQ(korvel_vfs_path_to_uri(path.get(), buffer, 16, error.out()), 16);
    EXPECT_EQ(korvel_vfs_path_to_uri(path.get(), buffer, 15, error.out()), -1);
    EXPECT_STREQ(error.message(), "URI too long to fit into buffer");

    const Ref<KorvelVfsPath> root = korvel_vfs_path_get_for_root();
    EXPECT_EQ(korvel_vfs_path_to_string(root.get(), buffer, 2, error.out()), 2);
    EXPECT_EQ(korvel_vfs_path_to_string(root.get(), buffer, 1, error.out()), -1);
}

TEST_F(Path, ListTextKeepsEveryNameWhole)
{
    // The reader trims lines and ends them at a line feed or carriage return, so names holding
    // these or ending in a space are written as URIs. The tab in the middle of a path and the byte
    // that is not UTF-8 do no harm and stay as they are.
    const std::string names[] = {"/tmp/a", "/tmp/line\nfeed", "/tmp/a ", "/tmp/\tb", "/tmp/c\r", "/tmp/\xff"};
    KorvelVfsPathList paths;
    for (const std::string& name : names)
        paths.push_back(parse(name));
    paths.push_back(parse("trash:///t"));

    const std::string text = korvel_vfs_path_list_to_string(paths);
    EXPECT_EQ(text,
              "/tmp/a\nfile:///tmp/line%0Afeed\nfile:///tmp/a%20\n/tmp/\tb\nfile:///tmp/c%0D\n/tmp/\xff\n"
              "trash:///t");

    Error error;
    const KorvelVfsPathList read = korvel_vfs_path_list_from_string(text.c_str(), error.out());
    ASSERT_EQ(read.size(), paths.size()) << error.message();
    for (size_t index = 0; index < read.size(); ++index)
        EXPECT_TRUE(korvel_vfs_path_equal(read[index].get(), paths[index].get())) << index;
    EXPECT_EQ(korvel_vfs_path_list_to_string({}), "");
}

TEST_F(Path, ListTextSkipsCommentsBlanksAndLineBreaks)
{
    Error error;
    // A carriage return ends the entry and the rest of its line is dropped, so /tmp/c comes
    // without rest.
    const KorvelVfsPathList paths =
        korvel_vfs_path_list_from_string("# a comment\n/tmp/a\r\n\n  /tmp/b \t\n/tmp/c\rrest", error.out());
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(korvel_vfs_path_list_to_string(paths), "/tmp/a\n/tmp/b\n/tmp/c");

    // One bad line discards the whole list, including the good entries around it. An empty result
    // alone therefore does not mean failure: null text gives one too, but leaves the Error clear,
    // even though it was set by the call before.
    EXPECT_TRUE(korvel_vfs_path_list_from_string("/tmp/a\nhttp://x\n/tmp/b", error.out()).empty());
    EXPECT_STREQ(error.message(), "The URI \"http://x\" is invalid");
    EXPECT_TRUE(korvel_vfs_path_list_from_string(nullptr, error.out()).empty());
    EXPECT_FALSE(error);
}

TEST_F(Path, ThreadsShareAndReleaseOnePath)
{
    const Ref<KorvelVfsPath> folder = parse("/shared/folder");
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // Each child refers to its parent, so all four threads keep raising and lowering the
        // reference count of folder. A lost update could free it while it is in use or leave it
        // alive for good; the text read after the joins shows that it still exists.
        threads.emplace_back([&] {
            for (int round = 0; round < 10000; ++round) {
                const Ref<KorvelVfsPath> child = korvel_vfs_path_relative(folder.get(), "child");
                const Ref<KorvelVfsPath> copy = child;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(korvel_vfs_path_dup_string(folder.get()), "/shared/folder");
}

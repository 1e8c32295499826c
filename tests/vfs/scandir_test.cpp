/*
 * Checks how folders are read at three levels: the plain scan of one folder with type hints, the
 * listings that carry file information, and the scan for jobs that can descend, follow links and
 * be cancelled. The tests build small trees in the home folder and reduce results to names, mostly
 * compared without order. Where permissions matter, an Unprivileged object is created before the
 * mode is changed, since root is not held back by mode bits.
 */
#include "vfs/files/scandir.h"

#include "base/text.h"
#include "support/files.h"
#include "support/unprivileged.h"
#include "vfs/vfs_fixture.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace std::string_literals;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

namespace {

class Scandir : public VfsTest {
protected:
    static std::vector<std::string> names_of(const std::vector<Ref<KorvelVfsInfo>>& infos)
    {
        std::vector<std::string> names;
        for (const Ref<KorvelVfsInfo>& info : infos)
            names.push_back(korvel_vfs_path_get_name(info->path.get()));
        return names;
    }

    // Relative to `top`, in the order of the scan.
    static std::vector<std::string> relative_names(const KorvelVfsPathList& paths, const std::string& top)
    {
        // `top` must have no trailing slash, because its length plus one is cut off: below
        // "/h/tree", "/h/tree/a/b" becomes "a/b".
        std::vector<std::string> names;
        for (const Ref<KorvelVfsPath>& path : paths)
            names.push_back(korvel_vfs_path_dup_string(path.get()).substr(top.size() + 1));
        return names;
    }

    // Flags come in as an integer because combining two enumerators with `|` gives one; the cast
    // turns it back.
    KorvelVfsPathList scan(const std::string& top, guint flags, GError** error = nullptr,
                           const std::atomic<bool>* cancelled = nullptr)
    {
        return _korvel_vfs_io_scandir(path_of(top).get(), cancelled, KorvelVfsScandirFlags(flags), error);
    }
};

} // namespace

TEST_F(Scandir, ARawIndexDecidesWhatAViewShows)
{
    const std::string folder = make_folder("indexed");
    write_file("indexed/real");
    // Lines that are empty, are "." or "..", contain a slash before their end or contain a NUL are
    // skipped. The line of 5000 characters is read in two pieces, 4095 and 905, and the last line
    // counts without a newline. The `s` suffix keeps the text behind the embedded NUL.
    write_file("indexed/this-directory-raw-index",
               "a\nb/\n\n../../x\n.\n..\nc/d\nnul\0byte\n"s + std::string(5000, 'n') + "\nlast");

    Error error;
    const std::vector<Ref<KorvelVfsInfo>> fast =
        korvel_vfs_listdir_sync_fast(path_of(folder).get(), error.out());
    ASSERT_FALSE(error) << error.message();
    // Nothing of that name exists, which only a listing that looks at no file can ignore.
    EXPECT_THAT(names_of(fast),
                UnorderedElementsAre("a", "b", "last", std::string(4095, 'n'), std::string(905, 'n')));
    // The type comes from the line alone: the slash at the end of "b/" makes a folder and is not
    // part of the name.
    for (const Ref<KorvelVfsInfo>& info : fast) {
        const bool is_folder = strcmp(korvel_vfs_path_get_name(info->path.get()), "b") == 0;
        EXPECT_EQ(info->type, is_folder ? KORVEL_VFS_FILE_TYPE_DIRECTORY : KORVEL_VFS_FILE_TYPE_REGULAR);
    }

    // A full listing looks, and leaves out what is not there.
    write_file("indexed/a", "here");
    // Of the names in the index just "a" exists by now. "real" exists too but is not in the index,
    // so it stays hidden.
    EXPECT_THAT(names_of(korvel_vfs_listdir_sync(path_of(folder).get(), error.out(), false)),
                UnorderedElementsAre("a"));

    // Scans for jobs see the folder as it is.
    EXPECT_THAT(relative_names(scan(folder, 0), folder),
                UnorderedElementsAre("real", "a", "this-directory-raw-index"));
}

TEST_F(Scandir, EntriesCarryTheirDirectoryTypes)
{
    const std::string folder = make_folder("typed");
    write_file("typed/file");
    make_folder("typed/sub");
    make_link("typed/link", "sub");

    // Receives bare pointers to the folders found, while the returned list holds the references;
    // `children` is therefore kept as long as they are read.
    std::vector<KorvelVfsPath*> subfolders;
    const KorvelVfsPathList children =
        korvel_vfs_os_scandir(path_of(folder).get(), (folder + "/").c_str(), false, &subfolders, nullptr);
    std::map<std::string, int> hints;
    // A link must be reported as a link here, not as the folder it points to.
    for (const Ref<KorvelVfsPath>& child : children)
        hints[korvel_vfs_path_get_name(child.get())] = _korvel_vfs_path_get_type_hint(child.get());
    EXPECT_EQ(hints, (std::map<std::string, int>{{"file", KORVEL_VFS_FILE_TYPE_REGULAR},
                                                 {"sub", KORVEL_VFS_FILE_TYPE_DIRECTORY},
                                                 {"link", KORVEL_VFS_FILE_TYPE_SYMLINK}}));
    ASSERT_EQ(subfolders.size(), 1u);
    EXPECT_STREQ(korvel_vfs_path_get_name(subfolders[0]), "sub");

    subfolders.clear();
    // With links followed, "link" counts as a folder beside "sub". The returned list is dropped at
    // once, so just the number of pointers is looked at.
    korvel_vfs_os_scandir(path_of(folder).get(), folder.c_str(), true, &subfolders, nullptr);
    EXPECT_EQ(subfolders.size(), 2u);

    const std::vector<Ref<KorvelVfsInfo>> infos =
        korvel_vfs_listdir_sync(path_of(folder).get(), nullptr, false);
    for (const Ref<KorvelVfsInfo>& info : infos) {
        const bool is_link = korvel_vfs_path_get_name(info->path.get()) == std::string("link");
        EXPECT_EQ(bool(info->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK), is_link);
    }
    EXPECT_EQ(infos.size(), 3u);
}

TEST_F(Scandir, ALinkToAFolderIsListedOnlyWhenLinksAreFollowed)
{
    const std::string target = make_folder("target");
    write_file("target/inside");
    const std::string link = make_link("link", target);

    Error error;
    // Without following, even the scanned folder itself may not be a link. The error is "not a
    // directory", although the link leads to one.
    EXPECT_TRUE(
        korvel_vfs_os_scandir(path_of(link).get(), link.c_str(), false, nullptr, error.out()).empty());
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOTDIR)) << error.message();

    EXPECT_THAT(names_of(korvel_vfs_listdir_sync(path_of(link).get(), error.out(), false)),
                UnorderedElementsAre("inside"));
    EXPECT_FALSE(korvel_vfs_listdir_sync(path_of(home_path("missing")).get(), error.out(), false).size());
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

TEST_F(Scandir, AFolderThatCannotBeSearchedIsRefused)
{
    const std::string folder = make_folder("closed");
    write_file("closed/secret");
    const Unprivileged unprivileged;
    // Mode 0600 allows reading the names but not reaching the entries behind them. The listing has
    // to fail as a whole, not return names that it could not look at.
    ASSERT_EQ(chmod(folder.c_str(), 0600), 0);

    Error error;
    EXPECT_TRUE(korvel_vfs_listdir_sync(path_of(folder).get(), error.out(), true).empty());
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_ACCES)) << error.message();
}

TEST_F(Scandir, ARecursiveScanPutsContentsBeforeTheirFolders)
{
    const std::string top = make_folder("tree");
    write_file("tree/a/b/deep");
    write_file("tree/a/file");
    write_file("tree/c/other");
    write_file("tree/top");
    write_file("tree/locked/hidden");
    make_link("tree/link", "a");
    const Unprivileged unprivileged;
    // A folder that cannot be opened must not end the scan: "locked" is still listed, without its
    // contents, and no error is set.
    ASSERT_EQ(chmod((top + "/locked").c_str(), 0), 0);

    Error error;
    const std::vector<std::string> names =
        relative_names(scan(top, KORVEL_VFS_SCANDIR_RECURSIVE, error.out()), top);
    ASSERT_FALSE(error) << error.message();
    EXPECT_THAT(names, UnorderedElementsAreArray(
                           {"a", "a/b", "a/b/deep", "a/file", "c", "c/other", "top", "locked", "link"}));
    // Compares each name with those after it, so "a/b/deep" has to precede "a/b", and that in turn
    // "a". The order among siblings is left open.
    for (size_t index = 0; index < names.size(); ++index) {
        for (size_t later = index + 1; later < names.size(); ++later)
            EXPECT_FALSE(names[later].starts_with(names[index] + "/"))
                << names[later] << " after " << names[index];
    }

    const std::vector<std::string> followed =
        relative_names(scan(top, KORVEL_VFS_SCANDIR_RECURSIVE | KORVEL_VFS_SCANDIR_FOLLOW_SYMLINKS), top);
    // Following "link" to "a" adds three entries: "link/b", "link/b/deep" and "link/file".
    EXPECT_EQ(followed.size(), names.size() + 3);

    EXPECT_THAT(relative_names(scan(top, 0), top), UnorderedElementsAre("a", "c", "top", "locked", "link"));
}

TEST_F(Scandir, ACancelledScanGivesNothing)
{
    const std::string top = make_folder("cancelled");
    write_file("cancelled/sub/file");
    // Set before the scan begins, so the recursive scan has to notice it by itself and return an
    // empty list, not a partial one.
    const std::atomic<bool> cancelled = true;

    Error error;
    EXPECT_TRUE(scan(top, KORVEL_VFS_SCANDIR_RECURSIVE, error.out(), &cancelled).empty());
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INTR));
    // Without subfolders there is nothing to cancel.
    EXPECT_EQ(scan(top, 0, nullptr, &cancelled).size(), 1u);
}

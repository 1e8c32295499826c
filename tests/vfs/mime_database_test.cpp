/*
 * Checks how the MIME database turns names, paths, bytes and a user attribute into types, against
 * fixed answers and in places against what GIO says of the same input. A test first writes any
 * user data it needs, then calls start(), then asks through the fixture's helpers, which reduce
 * records to strings. Many fixed answers rest on the MIME data installed on the system, so a
 * change there can fail a test.
 */
#include "base/text.h"
#include "support/files.h"
#include "support/logs.h"
#include "vfs/mime/database.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gmock/gmock.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/xattr.h>

using namespace std::string_literals;
using testing::ElementsAre;

namespace {

// The real data of the system, below a small MIME folder of the user's own that the test fills first.
class MimeDatabase : public testing::Test {
protected:
    // The reference must go first: the member itself is destroyed only after TearDown and would
    // otherwise outlive the shutdown. The flag spares a test that never called start() an
    // unmatched shutdown.
    void TearDown() override
    {
        database.reset();
        if (started)
            _korvel_vfs_mime_shutdown();
    }

    // Called from the test body and not from a SetUp, so that user files written before it are in
    // place when the library initialises.
    void start()
    {
        _korvel_vfs_mime_init();
        started = true;
        database = korvel_vfs_mime_database_get_default();
    }

    static void write_user_file(const std::string& name, std::string_view content)
    {
        write_file(".local/share/mime/" + name, content);
    }

    std::string name_of(const Ref<KorvelVfsMimeInfo>& info) const
    {
        return info ? korvel_vfs_mime_info_get_name(info.get()) : "<none>";
    }

    std::string type_of_name(const std::string& name) const
    {
        return name_of(korvel_vfs_mime_database_get_info_for_name(database.get(), name.c_str()));
    }

    std::string type_of_file(const std::string& path, bool fast = false) const
    {
        return name_of(
            korvel_vfs_mime_database_get_info_for_file_po(database.get(), path.c_str(), nullptr, fast));
    }

    std::vector<std::string> ancestors_of(const char* mime_type) const
    {
        const Ref<KorvelVfsMimeInfo> info = korvel_vfs_mime_database_get_info(database.get(), mime_type);
        std::vector<std::string> names;
        for (const Ref<KorvelVfsMimeInfo>& ancestor :
             korvel_vfs_mime_database_get_infos_for_info(database.get(), info.get()))
            names.push_back(name_of(ancestor));
        return names;
    }

    bool started = false;
    Ref<KorvelVfsMimeDatabase> database;
};

} // namespace

static std::string gio_type_of_name(const std::string& name)
{
    return take_string(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
}

static std::string gio_type_of_data(const std::string& data)
{
    return take_string(
        g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(data.data()), data.size(), nullptr));
}

// Reads lines of the form type:pattern and keeps patterns made of a star, a dot and literal text:
// application/gzip:*.gz gives ".gz", while README is left out. A missing file gives an empty list,
// which the caller must rule out.
static std::vector<std::string> plain_suffixes_of_system_globs()
{
    std::ifstream globs("/usr/share/mime/globs");
    std::vector<std::string> suffixes;
    for (std::string line; std::getline(globs, line);) {
        const size_t colon = line.find(':');
        if (line.starts_with('#') || colon == std::string::npos)
            continue;
        const std::string pattern = line.substr(colon + 1);
        if (pattern.starts_with("*.") && pattern.find_first_of("*?[", 1) == std::string::npos)
            suffixes.push_back(pattern.substr(1));
    }
    return suffixes;
}

TEST_F(MimeDatabase, EveryPlainSuffixOfTheSystemGetsTheTypeThatGioGives)
{
    start();
    const std::vector<std::string> suffixes = plain_suffixes_of_system_globs();
    // With an absent or cut-off globs file the loop would compare little or nothing, and the test
    // would pass.
    ASSERT_GT(suffixes.size(), 500u);
    for (const std::string& suffix : suffixes)
        EXPECT_EQ(type_of_name("file" + suffix), gio_type_of_name("file" + suffix)) << suffix;
}

// When only the system's data has changed, the check against the written answer fails while the
// one against GIO still holds. A name that matches nothing gets application/octet-stream, not a
// null record.
TEST_F(MimeDatabase, TheSystemsFirstPatternWinsAndLowerCaseNamesMatchMixedCase)
{
    start();
    const struct {
        const char* name;
        const char* mime_type;
    } cases[] = {
        {"index.html", "text/html"},
        {"data.json", "application/json"},
        {"disc.iso", "application/x-cd-image"},
        {"Makefile", "text/x-makefile"},
        {"README", "text/x-readme"},
        {"CMakeLists.txt", "text/x-cmake"},
        {"PHOTO.JPG", "image/jpeg"},
        {"archive.tar.gz", "application/x-compressed-tar"},
        {"libc.so.6", "application/x-sharedlib"},
        {"no such kind.qzx9", "application/octet-stream"},
    };
    for (const auto& [name, mime_type] : cases) {
        EXPECT_EQ(type_of_name(name), mime_type) << name;
        EXPECT_EQ(type_of_name(name), gio_type_of_name(name)) << name;
    }
}

// The name lookup also tries wildcard patterns, so the .8 in "Editor 2.8" makes it a manual page.
// The suffix lookup takes the same whole name but answers application/octet-stream; it still
// ignores case, as notes.TXT shows.
TEST_F(MimeDatabase, SuffixLookupIgnoresPatternsThatMerelyMatchTheName)
{
    start();
    EXPECT_EQ(type_of_name("Editor 2.8"), "application/x-troff-man");
    EXPECT_EQ(name_of(korvel_vfs_mime_database_get_info_for_suffix(database.get(), "Editor 2.8")),
              "application/octet-stream");
    EXPECT_EQ(name_of(korvel_vfs_mime_database_get_info_for_suffix(database.get(), "notes.TXT")),
              "text/plain");
}

static std::string png_bytes()
{
    Ref<GdkPixbuf> pixbuf = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 4, 4));
    gchar* buffer = nullptr;
    gsize size = 0;
    // The first null declines error details, the second ends the list of save options. The buffer
    // then belongs to the caller.
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr));
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

// The file has the same name in each round, so only content and mode can explain the different
// answers.
TEST_F(MimeDatabase, FilesWithoutAnExtensionAreTypedByContent)
{
    start();
    const std::string program = read_file("/bin/true");
    const std::string script = "#!/bin/sh\necho hello\n";
    const std::string image = png_bytes();
    const struct {
        std::string content;
        mode_t mode;
        const char* mime_type;
    } cases[] = {
        {program, 0755, "application/x-executable"},
        {script, 0755, "application/x-shellscript"},
        {image, 0644, "image/png"},
    };
    for (const auto& [content, mode, mime_type] : cases) {
        const std::string path = write_file("unnamed", content, mode);
        EXPECT_EQ(type_of_file(path), gio_type_of_data(content)) << mime_type;
        EXPECT_EQ(type_of_file(path), mime_type);
        EXPECT_EQ(name_of(korvel_vfs_mime_database_get_info_for_data(database.get(), content.data(),
                                                                     content.size())),
                  mime_type);
        // Fast detection reads nothing.
        EXPECT_EQ(type_of_file(path, true), "application/octet-stream");
    }
}

// The length is given because the third byte is null and would otherwise end the string after two
// bytes. The bytes are not valid UTF-8, so they do not pass as text and force the later fallbacks.
static const std::string binary("\x01\x02\x00\xff\xfe", 5);

// The rows fix the order: a known name beats the content, text beats the execute bit, and the
// execute bit beats a type made up from the name. The made-up type takes the lower-cased
// extension, so data.Qzx gives application/x-extension-qzx; without a dot, or with nothing after
// it, it takes the whole name. An empty file counts as text, and characters not allowed in a type
// lead to application/octet-stream.
TEST_F(MimeDatabase, WhatTheNameAndContentLeaveOpenFallsBackInOrder)
{
    start();
    const struct {
        const char* name;
        std::string content;
        mode_t mode;
        const char* mime_type;
    } cases[] = {
        {"text.png", "plain words\n", 0644, "image/png"},
        {"data.Qzx", binary, 0644, "application/x-extension-qzx"},
        {"data.", binary, 0644, "application/x-extension-data."},
        {"Data", binary, 0644, "application/x-extension-data"},
        {"data.Qzx", binary, 0700, "application/x-executable"},
        {"empty.qzx", "", 0644, "text/plain"},
        {"notes.qzx", "plain words\n", 0755, "text/plain"},
        {"odd;=name", binary, 0644, "application/octet-stream"},
    };
    for (const auto& [name, content, mode, mime_type] : cases) {
        // The mode becomes the folder, as in 644/data.Qzx and 700/data.Qzx, which keeps files of
        // the same name apart.
        const std::string path = write_file(strprintf("%o/%s", mode, name), content, mode);
        EXPECT_EQ(type_of_file(path), mime_type) << name << " " << mode;
    }
    // Nothing was written at these paths: a file that does not exist is typed by its name alone.
    EXPECT_EQ(type_of_file(home_path("missing/photo.QZJ")), "application/x-extension-qzj");
    EXPECT_EQ(type_of_file(home_path("missing/photo.png")), "image/png");
}

// An ignored attribute leaves marked.qzx at application/x-extension-qzx, as the too short "ab"
// does. A longer one decides even when it is no valid type: the answer is then
// application/octet-stream, without a return to the name. An alias is resolved to its canonical
// type.
TEST_F(MimeDatabase, TheAttributeNamesTheTypeWhenItIsLongEnoughAndSafe)
{
    start();
    const struct {
        std::string value;
        const char* mime_type;
    } cases[] = {
        {"ab", "application/x-extension-qzx"},
        {"application/x-gzip", "application/gzip"},
        {"image/png", "image/png"},
        {"nonsense", "application/octet-stream"},
        {"text/x-a;b", "application/octet-stream"},
        {"text/x-a\nb", "application/octet-stream"},
        {"text/\xff", "application/octet-stream"},
        {"../x", "application/octet-stream"},
        {"text/", "application/octet-stream"},
    };
    for (const auto& [value, mime_type] : cases) {
        const std::string path = write_file("marked.qzx", binary);
        // The value is stored without a terminating null, so a reader has to go by its size. Flags
        // of 0 create the attribute or replace an earlier one.
        if (setxattr(path.c_str(), "user.mime_type", value.data(), value.size(), 0) != 0)
            GTEST_SKIP() << "no user attributes here: " << g_strerror(errno);
        EXPECT_EQ(type_of_file(path), mime_type) << value;
    }
}

TEST_F(MimeDatabase, OneRecordStandsForATypeAndItsAliases)
{
    start();
    const Ref<KorvelVfsMimeInfo> canonical =
        korvel_vfs_mime_database_get_info(database.get(), "application/gzip");
    EXPECT_EQ(korvel_vfs_mime_database_get_info(database.get(), "application/x-gzip"), canonical);
    EXPECT_EQ(korvel_vfs_mime_database_get_info(database.get(), "application/gzip"), canonical);

    const Ref<KorvelVfsMimeInfo> octet_stream =
        korvel_vfs_mime_database_get_info(database.get(), "application/octet-stream");
    // A malformed type, even an empty string, gives the application/octet-stream record and not
    // null. A null pointer is refused instead, as the last test shows.
    for (const char* invalid : {"plain", "a/b/c", "", "text/a=b", "text/a;b", "text/a\tb", "\xff/x"})
        EXPECT_EQ(korvel_vfs_mime_database_get_info(database.get(), invalid), octet_stream) << invalid;
}

// The walk goes one step up: text/x-foo lists its parent text/x-bar but not that one's parent
// text/x-baz. A text/ type gets text/plain even when no data names it as a parent, as text/x-new
// shows; image/x-qux goes without.
TEST_F(MimeDatabase, AncestorsAreTheDirectParentsThenTextAndOctetStream)
{
    write_user_file("globs", "text/x-foo:*.foo\n");
    write_user_file("subclasses", "text/x-foo text/x-bar\ntext/x-bar text/x-baz\nimage/x-qux image/png\n");
    start();
    EXPECT_THAT(ancestors_of("text/x-new"),
                ElementsAre("text/x-new", "text/plain", "application/octet-stream"));
    EXPECT_THAT(ancestors_of("text/x-foo"),
                ElementsAre("text/x-foo", "text/x-bar", "text/plain", "application/octet-stream"));
    EXPECT_THAT(ancestors_of("image/x-qux"),
                ElementsAre("image/x-qux", "image/png", "application/octet-stream"));
    EXPECT_THAT(ancestors_of("application/x-shellscript"),
                ElementsAre("application/x-shellscript", "application/x-executable", "text/plain",
                            "application/octet-stream"));
}

TEST_F(MimeDatabase, TheUsersDataComesFirstAndTheHighestContentPriorityWins)
{
    write_user_file("globs", "text/x-mine:*.html\ntext/x-mine:index.HTM\n");
    // After the header come sections of [priority:type], with rules made of an offset, a two-byte
    // big-endian length and the value. \0\x04 announces the four bytes of \x89PNG and \0\x05 the
    // five of hello, so a changed value needs a matching length. The s suffix keeps the nulls, at
    // which a plain literal would be cut off.
    write_user_file("magic", "MIME-Magic\0\n[50:image/x-mine]\n>0=\0\x04\x89PNG\n"
                             "[90:text/x-hello]\n>0=\0\x05hello\n"s);
    start();
    EXPECT_EQ(type_of_name("page.html"), "text/x-mine");
    EXPECT_EQ(type_of_name("index.HTM"), "text/x-mine");
    const std::string image = png_bytes();
    EXPECT_EQ(name_of(korvel_vfs_mime_database_get_info_for_data(database.get(), image.data(), image.size())),
              "image/x-mine");
    EXPECT_EQ(name_of(korvel_vfs_mime_database_get_info_for_data(database.get(), "hello\n", 6)),
              "text/x-hello");
    EXPECT_EQ(
        name_of(korvel_vfs_mime_database_get_info_for_data(database.get(), binary.data(), binary.size())),
        "application/octet-stream");
}

// The normal lookup matches .tar.gz, the fast one only .gz. Fast detection still knows whole names
// such as Makefile, but makes up no type from an unknown extension and reads no content, so
// notes.qzx stays application/octet-stream.
TEST_F(MimeDatabase, FastDetectionAsksTheLastExtensionOnly)
{
    start();
    const std::string archive = write_file("archive.tar.gz", binary);
    EXPECT_EQ(type_of_file(archive), "application/x-compressed-tar");
    EXPECT_EQ(type_of_file(archive, true), "application/gzip");
    EXPECT_EQ(type_of_file(write_file("other.tar.gz"), true), "application/gzip");
    EXPECT_EQ(type_of_file(write_file("Makefile"), true), "text/x-makefile");
    EXPECT_EQ(type_of_file(write_file("picture.PNG"), true), "image/png");
    EXPECT_EQ(type_of_file(write_file("notes.qzx", "words\n"), true), "application/octet-stream");
    // The name passed in takes the place of the one in the path.
    EXPECT_EQ(name_of(korvel_vfs_mime_database_get_info_for_file_po(database.get(), archive.c_str(),
                                                                    "shown.png", true)),
              "image/png");
}

// The files share one content and differ in name, so the threads take different routes: literal
// name, known suffix, unknown extension, no extension.
TEST_F(MimeDatabase, WorkerThreadsDetectAsTheMainThreadDoes)
{
    start();
    std::vector<std::string> paths;
    for (const char* name : {"a.c", "b.tar.gz", "Makefile", "d.qzx", "e.HTML", "f", "g.txt", "h.png"})
        paths.push_back(write_file(name, "int main() {}\n"));
    std::vector<std::string> expected;
    for (const std::string& path : paths)
        expected.push_back(type_of_file(path));

    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // The captured locals stay valid because the threads are joined before the test returns;
        // paths and expected no longer change once the first thread runs.
        threads.emplace_back([&] {
            for (int round = 0; round < 100; ++round) {
                for (size_t index = 0; index < paths.size(); ++index) {
                    mismatches += type_of_file(paths[index]) != expected[index];
                    mismatches += type_of_file(paths[index], true).empty();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

// Each call must return a null record and log a critical with the row's text. That text repeats
// the C expression of the check, so rewording a check in the library means changing its row here.
TEST_F(MimeDatabase, BadArgumentsAreRefusedWithACritical)
{
    start();
    KorvelVfsMimeDatabase* d = database.get();
    const struct {
        std::function<Ref<KorvelVfsMimeInfo>()> call;
        const char* condition;
    } cases[] = {
        {[&] { return korvel_vfs_mime_database_get_info_for_name(d, "a/b"); }, "strchr(name, '/') == NULL"},
        {[&] { return korvel_vfs_mime_database_get_info_for_name(d, ""); }, "*name != '\\0'"},
        {[&] { return korvel_vfs_mime_database_get_info_for_name(d, "\xff"); },
         "g_utf8_validate(name, -1, NULL)"},
        {[&] { return korvel_vfs_mime_database_get_info_for_name(d, nullptr); }, "name != NULL"},
        {[&] { return korvel_vfs_mime_database_get_info_for_file_po(d, "", nullptr, false); },
         "*path != '\\0'"},
        {[&] { return korvel_vfs_mime_database_get_info_for_file(d, "/x", "\xff"); }, "g_utf8_validate"},
        {[&] { return korvel_vfs_mime_database_get_info(d, nullptr); }, "mime_type != NULL"},
        {[] { return korvel_vfs_mime_database_get_info(nullptr, "text/plain"); },
         "KORVEL_VFS_IS_MIME_DATABASE"},
    };
    for (const auto& [call, condition] : cases) {
        const ExpectLog critical(condition);
        EXPECT_FALSE(call()) << condition;
    }
}

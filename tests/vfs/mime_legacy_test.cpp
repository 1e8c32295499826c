/*
 * Writes small globs, aliases, subclasses and magic files into a folder, lets
 * korvel_vfs_mime_legacy_new read them and checks what the lookups of the resulting provider
 * answer. read_folder turns a Files value into a provider; expect_data runs a list of data cases
 * against one. The later tests feed it broken sections, a wrong header, overlong lines and damaged
 * copies of the system's own files. Lookups take the raw pointer, so the Ref from read_folder has
 * to outlive them.
 */
#include "support/files.h"
#include "vfs/mime/legacy.h"

#include <gmock/gmock.h>

#include <array>

using namespace std::string_literals;
using testing::ElementsAre;

namespace {

// The empty defaults let a test name just the fields it needs. The others are still written, as
// empty files, which differs from being absent: a folder without globs gives no provider.
struct Files {
    std::string globs = "";
    std::string aliases = "";
    std::string subclasses = "";
    std::string magic = "";
};

struct DataCase {
    std::string data;
    const char* mime_type;
    int priority;
};

} // namespace

static Ref<KorvelVfsMimeProvider> read_folder(const Files& files)
{
    // Counts up over the whole run, so folder names never repeat and no provider reads the files
    // of an earlier one.
    static int number = 0;
    const std::string folder = make_folder(std::to_string(++number));
    const std::pair<const char*, const std::string*> contents[] = {
        {"globs", &files.globs},
        {"aliases", &files.aliases},
        {"subclasses", &files.subclasses},
        {"magic", &files.magic},
    };
    for (const auto& [name, content] : contents)
        write_file(folder + "/" + name, *content);
    return korvel_vfs_mime_legacy_new(folder.c_str());
}

// Building a std::string from a null pointer is undefined, and EXPECT_EQ on two C strings compares
// addresses, so lookup results pass through here first.
static std::string answer(const char* mime_type)
{
    return mime_type ? mime_type : "<none>";
}

TEST(MimeLegacy, GlobLinesBecomeLiteralsSuffixesOrPatternsAndTheFirstWins)
{
    // A star followed by a dotted tail is kept as a suffix, a name without wildcards as a literal,
    // the rest as patterns. *.tar.* is a pattern for its second star, *-log because its tail
    // starts with no dot. The first entry checks that leading spaces and the carriage return reach
    // neither type nor suffix.
    const auto provider = read_folder({.globs = "# comment\n"
                                                "  text/x-foo:*.foo\r\n"
                                                "text/x-other:*.foo\n"
                                                "text/x-makefile:Makefile\n"
                                                "text/x-second:Makefile\n"
                                                "application/x-tar-any:*.tar.*\n"
                                                "application/x-gz:*.gz\n"
                                                "application/x-tgz:*.tar.gz\n"
                                                "text/x-unicode:*.ωmega\n"
                                                "text/x-dash:*-log\n"
                                                "video/x-numbered:[0-9][0-9][0-9].vdr\n"
                                                "text/x-readme:readme*\n"
                                                "video/x-anim:*.anim[1-9j]\n"
                                                "text/x-escaped:a\\*b]\n"
                                                ":*.colon\n"
                                                "text/x-empty:\n"
                                                "no colon at all\n"});
    ASSERT_TRUE(provider);
    KorvelVfsMimeProvider* p = provider.get();
    // Each lookup sees just its own kind of entry: x.foo would fit *.foo, but the literal and glob
    // lookups answer nothing. Both respect case. A star in a pattern also crosses a slash, as
    // dir/a.tar.xz shows, and an escaped star stands for itself, so a*b] matches and axb] does
    // not.
    const struct {
        const char* (*ask)(KorvelVfsMimeProvider*, const char*);
        const char* text;
        const char* mime_type;
    } cases[] = {
        {korvel_vfs_mime_provider_lookup_literal, "Makefile", "text/x-makefile"},
        {korvel_vfs_mime_provider_lookup_literal, "makefile", nullptr},
        {korvel_vfs_mime_provider_lookup_literal, "x.foo", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "a.tar.xz", "application/x-tar-any"},
        {korvel_vfs_mime_provider_lookup_glob, "dir/a.tar.xz", "application/x-tar-any"},
        {korvel_vfs_mime_provider_lookup_glob, "x-log", "text/x-dash"},
        {korvel_vfs_mime_provider_lookup_glob, "x.foo", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "123.vdr", "video/x-numbered"},
        {korvel_vfs_mime_provider_lookup_glob, "12a.vdr", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "readme.txt", "text/x-readme"},
        {korvel_vfs_mime_provider_lookup_glob, "README", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "walk.animj", "video/x-anim"},
        {korvel_vfs_mime_provider_lookup_glob, "walk.anim0", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "a*b]", "text/x-escaped"},
        {korvel_vfs_mime_provider_lookup_glob, "axb]", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "x.colon", nullptr},
    };
    for (const auto& [ask, text, mime_type] : cases)
        EXPECT_EQ(answer(ask(p, text)), answer(mime_type)) << text;

    // A suffix has to match whole: .tar.gz and .gz have types of their own, while .tar, only the
    // start of a stored suffix, has none. Ignoring case also works beyond ASCII.
    const struct {
        const char* tail;
        bool ignore_case;
        const char* mime_type;
    } suffixes[] = {
        {".foo", false, "text/x-foo"},
        {".FOO", false, nullptr},
        {".FOO", true, "text/x-foo"},
        {".fo", false, nullptr},
        {".fooo", false, nullptr},
        {".tar.gz", false, "application/x-tgz"},
        {".tar", false, nullptr},
        {".gz", false, "application/x-gz"},
        {".ΩMEGA", true, "text/x-unicode"},
        {".ωmega", false, "text/x-unicode"},
        {"", false, nullptr},
    };
    for (const auto& [tail, ignore_case, mime_type] : suffixes)
        EXPECT_EQ(answer(korvel_vfs_mime_provider_lookup_suffix(p, tail, ignore_case)), answer(mime_type))
            << tail;
    EXPECT_EQ(korvel_vfs_mime_provider_get_stop_characters(p), ".");
}

TEST(MimeLegacy, AliasesAndParentsAreReadWordByWord)
{
    // Spaces before and between the two words are skipped, but what follows the second is kept,
    // hence the trailing space in the answer for x-spaced. A line with one word defines nothing.
    // For a repeated alias the last line counts, whereas in globs the first does.
    const auto provider = read_folder({
        .aliases = "application/x-old application/new\n"
                   "# application/x-comment application/no\n"
                   "  application/x-spaced   application/kept \n"
                   "application/x-lonely\n"
                   "application/x-old application/newer\n",
        .subclasses = "text/x-c text/plain\ntext/x-c text/x-source\ntext/x-c text/x-third\n",
    });
    KorvelVfsMimeProvider* p = provider.get();
    EXPECT_EQ(answer(korvel_vfs_mime_provider_unalias(p, "application/x-old")), "application/newer");
    EXPECT_EQ(answer(korvel_vfs_mime_provider_unalias(p, "application/x-spaced")), "application/kept ");
    EXPECT_EQ(answer(korvel_vfs_mime_provider_unalias(p, "application/x-lonely")), "<none>");
    EXPECT_EQ(answer(korvel_vfs_mime_provider_unalias(p, "application/x-comment")), "<none>");

    // The array's size limits the answer: of the three parents in the file, the first two are
    // returned, in file order.
    std::array<const char*, 2> two{};
    ASSERT_EQ(korvel_vfs_mime_provider_get_parents(p, "text/x-c", two), 2u);
    EXPECT_THAT(two, ElementsAre(testing::StrEq("text/plain"), testing::StrEq("text/x-source")));
    EXPECT_EQ(korvel_vfs_mime_provider_get_parents(p, "text/plain", two), 0u);
}

static void expect_data(KorvelVfsMimeProvider* provider, const std::vector<DataCase>& cases)
{
    for (const auto& [data, mime_type, priority] : cases) {
        // No case has priority -1, so this shows that a lookup without a match leaves the variable
        // alone.
        int found_priority = -1;
        EXPECT_EQ(
            answer(korvel_vfs_mime_provider_lookup_data(provider, data.data(), data.size(), &found_priority)),
            answer(mime_type))
            << data;
        EXPECT_EQ(found_priority, mime_type ? priority : -1) << data;
    }
}

TEST(MimeLegacy, MagicRulesMatchWithinTheirRangeMaskAndChildren)
{
    // A rule holds indent, >, offset, =, a two-byte length with the high byte first and the value,
    // then optionally & with a mask, ~ with a word size and + with a range. The lengths contain
    // NUL bytes, so without the s suffix the string would end after MIME-Magic.
    const auto provider = read_folder({.magic = "MIME-Magic\0\n"
                                                "[80:application/x-ranged]\n"
                                                ">2=\0\2AB+3\n"
                                                "[70:application/x-masked]\n"
                                                ">0=\0\2\x40\x20&\0\xf0~1\n"
                                                "[60:application/x-parent]\n"
                                                ">0=\0\1P\n"
                                                "1>1=\0\1C\n"
                                                ">0=\0\1Q\n"
                                                "[50:text/x-first]\n"
                                                ">0=\0\3two\n"
                                                "\n"
                                                "[50:text/x-later]\n"
                                                ">0=\0\3two\n"
                                                "[40:application/x-words]\n"
                                                ">0=\0\4\x12\x34\x56\x78~2\n"
                                                "[30:application/x-long]\n"
                                                ">100=\0\1Z+10\n"s});
    KorvelVfsMimeProvider* p = provider.get();
    // Range 3 lets AB start at offset 2, 3 or 4, so four x before it still match and five do not.
    // In the masked rule 00 ignores the first byte and f0 keeps the upper half of the second: 2a
    // gives the wanted 20, 51 gives 50. Of two sections with priority 50, the later wins. With
    // word size 2 the bytes of each word are swapped, 12 34 matching 34 12, the order of a
    // little-endian machine.
    expect_data(p, {
                       {"xxAB", "application/x-ranged", 80},
                       {"xxxxAB", "application/x-ranged", 80},
                       {"xxxxxAB", nullptr, 0},
                       {"xxA", nullptr, 0},
                       {"\x4f\x2a", "application/x-masked", 70},
                       {"\x4f\x51", nullptr, 0},
                       {"PC", "application/x-parent", 60},
                       // The children of a found value fail, so the next top-level rule is asked.
                       {"PX", nullptr, 0},
                       {"QX", "application/x-parent", 60},
                       {"two", "text/x-later", 50},
                       {"\x34\x12\x78\x56", "application/x-words", 40},
                       {"\x12\x34\x56\x78", nullptr, 0},
                   });
    // The last rule reaches furthest: offset 100, length 1 and range 10 make 111.
    EXPECT_EQ(korvel_vfs_mime_provider_get_max_buffer_extents(p), 111u);
}

TEST(MimeLegacy, AFaultySectionIsSkippedAndTheRestIsRead)
{
    // The faulty sections have priority 90 and the same value as the good one at 80, so any that
    // survived would win and be noticed. Their faults are a length of 3 with words of 2, a word
    // size of 3, text after the value and a header without a colon. In the last section the second
    // rule announces five bytes and the file ends after two, yet the rule before it still counts.
    const auto provider = read_folder({.magic = "MIME-Magic\0\n"
                                                "[90:application/x-odd-words]\n"
                                                ">0=\0\3abc~2\n"
                                                "[90:application/x-bad-size]\n"
                                                ">0=\0\3abc~3\n"
                                                "[90:application/x-no-line-end]\n"
                                                ">0=\0\3abcjunk\n"
                                                "garbage line\n"
                                                ">0=\0\3abc\n"
                                                "[90 no colon]\n"
                                                ">0=\0\3abc\n"
                                                "[80:application/x-good]\n"
                                                ">0=\0\3abc\n"
                                                "[70:application/x-cut-short]\n"
                                                ">0=\0\3xyz\n"
                                                ">0=\0\5xy"s});
    KorvelVfsMimeProvider* p = provider.get();
    expect_data(p, {{"abc", "application/x-good", 80}, {"xyz", "application/x-cut-short", 70}});
    // A rule without + has range 1, so the longest one kept gives 0 + 3 + 1.
    EXPECT_EQ(korvel_vfs_mime_provider_get_max_buffer_extents(p), 4u);
}

TEST(MimeLegacy, AWrongMagicHeaderLeavesNameRulesWorking)
{
    // The header lacks the NUL before its line end, so even the well-formed section after it is
    // not used.
    const auto provider =
        read_folder({.globs = "text/x-foo:*.foo\n", .magic = "MIME-Magic\n[50:a/b]\n>0=\0\1a\n"s});
    ASSERT_TRUE(provider);
    expect_data(provider.get(), {{"a", nullptr, 0}});
    EXPECT_EQ(korvel_vfs_mime_provider_get_max_buffer_extents(provider.get()), 0u);
    EXPECT_EQ(answer(korvel_vfs_mime_provider_lookup_suffix(provider.get(), ".foo", false)), "text/x-foo");
}

TEST(MimeLegacy, AFolderWithoutGlobsHasNoProvider)
{
    const std::string folder = make_folder("only aliases");
    write_file(folder + "/aliases", "a/b c/d\n");
    EXPECT_FALSE(korvel_vfs_mime_legacy_new(folder.c_str()));
    EXPECT_FALSE(korvel_vfs_mime_legacy_new(home_path("missing").c_str()));
}

TEST(MimeLegacy, LongLinesAreReadInPieces)
{
    const std::string long_type = "text/x-" + std::string(3000, 'a');
    const auto provider = read_folder({.globs = long_type + ":*.long\ntext/x-short:*.short\n" +
                                                std::string(2040, ' ') + "text/x-tail:*.tail\n"});
    EXPECT_EQ(answer(korvel_vfs_mime_provider_lookup_suffix(provider.get(), ".short", false)),
              "text/x-short");
    // The rest of a line beyond 2047 bytes is a line of its own.
    EXPECT_EQ(answer(korvel_vfs_mime_provider_lookup_suffix(provider.get(), ".long", false)),
              std::string(960, 'a'));
    EXPECT_EQ(answer(korvel_vfs_mime_provider_lookup_suffix(provider.get(), ".tail", false)), "tail");
}

// Every lookup, so that damaged tables are read everywhere.
static void ask_everything(KorvelVfsMimeProvider* provider, const std::string& data)
{
    // The answers are thrown away, since damaged files have no right ones; what counts is that
    // every call returns.
    int priority = 0;
    std::array<const char*, 128> parents{};
    for (const char* name : {"application/x-gzip", "text/x-csrc", "Makefile", "a.tar.xz", "x.so.6"}) {
        korvel_vfs_mime_provider_unalias(provider, name);
        korvel_vfs_mime_provider_lookup_literal(provider, name);
        korvel_vfs_mime_provider_lookup_glob(provider, name);
        korvel_vfs_mime_provider_get_parents(provider, name, parents);
    }
    for (const char* tail : {".tar.gz", ".PNG", ".ΩMEGA"})
        korvel_vfs_mime_provider_lookup_suffix(provider, tail, true);
    korvel_vfs_mime_provider_lookup_data(provider, data.data(), data.size(), &priority);
}

TEST(MimeLegacy, TruncatedOrGarbledFilesOfTheSystemAreReadSafely)
{
    const Files system{read_file("/usr/share/mime/globs"), read_file("/usr/share/mime/aliases"),
                       read_file("/usr/share/mime/subclasses"), read_file("/usr/share/mime/magic")};
    ASSERT_GT(system.magic.size(), 1000u);
    const std::string data = read_file("/bin/true").substr(0, 4096);
    const auto whole = read_folder(system);
    int priority = 0;
    EXPECT_STREQ(korvel_vfs_mime_provider_lookup_data(whole.get(), data.data(), data.size(), &priority),
                 "application/x-executable");

    constexpr size_t steps = 150;
    for (size_t step = 1; step < steps; ++step) {
        Files damaged;
        // Of 3000 bytes, step 1 keeps 20 and step 149 keeps 2980, so the end falls at many
        // different places in a line or rule.
        const auto cut = [&](const std::string& text) { return text.substr(0, text.size() * step / steps); };
        damaged = {cut(system.globs), cut(system.aliases), cut(system.subclasses), cut(system.magic)};
        ask_everything(read_folder(damaged).get(), data);

        damaged = system;
        for (std::string* text : {&damaged.globs, &damaged.aliases, &damaged.subclasses, &damaged.magic}) {
            // Hits one to three bytes of each file. For 1000 bytes at step 8 the start is 63352 %
            // 1000 = 352 and the stride 334, so bytes 352 and 686 change.
            for (size_t at = step * 7919 % text->size(); at < text->size(); at += text->size() / 3 + 1)
                (*text)[at] = static_cast<char>("\xff\0\n[>=~+&"[step % 10]);
        }
        ask_everything(read_folder(damaged).get(), data);
    }
}

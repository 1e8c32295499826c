/*
 * Tests the reader of binary mime.cache files against caches made here. CacheWriter turns a
 * CacheContent into bytes, write_cache() stores them under the home folder, and the provider
 * opened on that folder answers lookups. Most tests share `sample`, whose entries are chosen for
 * edge cases. The later tests cut, overwrite or relink the bytes to check that a damaged cache
 * ends a lookup and causes no stray reads.
 */
#include "base/text.h"
#include "support/files.h"
#include "vfs/mime/cache.h"
#include "vfs/mime/database.h"

#include <gmock/gmock.h>

#include <array>
#include <map>

using namespace std::string_literals;
using testing::ElementsAre;
using testing::StrEq;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The value may begin at `range_length` positions from `range_start` on: {2, 3, "AB"} fits at
// offsets 2, 3 and 4. An empty mask means that whole bytes are compared; otherwise it must be as
// long as the value, as no length is stored for it. With children, at least one of them must match
// too.
struct Matchlet {
    guint32 range_start;
    guint32 range_length;
    std::string value;
    std::string mask = "";
    std::vector<Matchlet> children = {};
};

// The matchlets are alternatives, so one that matches is enough for the type.
struct Match {
    guint32 priority;
    std::string mime_type;
    std::vector<Matchlet> matchlets;
};

// What a cache holds. Lists that the reader searches by bisection must be given sorted.
struct CacheContent {
    // The defaults give version 1.0, which the reader accepts.
    guint16 major = 1;
    guint16 minor = 0;
    Pairs aliases = {};
    std::vector<std::pair<std::string, std::vector<std::string>>> parents = {};
    Pairs literals = {};
    // Suffixes such as ".tar.gz", with their types.
    Pairs suffixes = {};
    // Globs are tried in the order given, so an earlier one hides a later one that also fits.
    Pairs globs = {};
    std::vector<Match> magic = {};
    // Written as given and not worked out from `magic`, so a test has to set it itself.
    guint32 max_extent = 0;
};

// Lays a cache out as the format describes it.
class CacheWriter {
public:
    // The header has two 16-bit version numbers and seven 32-bit offsets, 4 + 28 = 32 bytes. It is
    // reserved first and filled in as blocks are appended, because an offset is known only once
    // its block has been placed.
    std::string write(const CacheContent& content)
    {
        bytes_.assign(32, '\0');
        set_u16(0, content.major);
        set_u16(2, content.minor);
        set_u32(4, write_pairs(content.aliases));
        set_u32(8, write_parents(content.parents));
        set_u32(12, write_pairs(content.literals));
        set_u32(16, write_suffix_tree(content.suffixes));
        set_u32(20, write_pairs(content.globs));
        set_u32(24, write_magic(content.magic, content.max_extent));
        // The last offset leads to a count of zero, which makes an empty list.
        set_u32(28, put_u32(0));
        return bytes_;
    }

private:
    // An empty type marks a node at which no suffix ends. The map keeps siblings sorted by
    // character, as a search by bisection needs them.
    struct Node {
        std::string mime_type;
        std::map<gunichar, Node> children;
    };

    guint32 here() const { return static_cast<guint32>(bytes_.size()); }

    // Returns where the zeroed bytes begin. A size of 0 adds nothing and gives the current end.
    guint32 reserve(size_t size)
    {
        const guint32 at = here();
        bytes_.append(size, '\0');
        return at;
    }

    guint32 put_u32(guint32 value)
    {
        const guint32 at = reserve(4);
        set_u32(at, value);
        return at;
    }

    // Numbers are stored with the highest byte first: 0x01020304 becomes 01 02 03 04. The four
    // bytes must already be reserved.
    void set_u32(guint32 at, guint32 value)
    {
        for (int index = 0; index < 4; ++index)
            bytes_[at + index] = static_cast<char>(value >> (24 - 8 * index));
    }

    void set_u16(guint32 at, guint16 value)
    {
        bytes_[at] = static_cast<char>(value >> 8);
        bytes_[at + 1] = static_cast<char>(value);
    }

    // Strings are neither shared nor padded, so numbers written after one may lie at odd offsets.
    guint32 put_string(const std::string& text)
    {
        const guint32 at = here();
        bytes_ += text;
        bytes_ += '\0';
        return at;
    }

    // The entries must follow the count directly, so their whole run is reserved before a string
    // is appended. Two pairs at offset 32 have their entries from 36 to 52 and their first string
    // at 52.
    guint32 write_pairs(const Pairs& pairs)
    {
        const guint32 list = put_u32(static_cast<guint32>(pairs.size()));
        const guint32 entries = reserve(8 * pairs.size());
        for (size_t index = 0; index < pairs.size(); ++index) {
            set_u32(entries + 8 * index, put_string(pairs[index].first));
            set_u32(entries + 8 * index + 4, put_string(pairs[index].second));
        }
        return list;
    }

    guint32 write_parents(const std::vector<std::pair<std::string, std::vector<std::string>>>& parents)
    {
        const guint32 list = put_u32(static_cast<guint32>(parents.size()));
        const guint32 entries = reserve(8 * parents.size());
        for (size_t index = 0; index < parents.size(); ++index) {
            set_u32(entries + 8 * index, put_string(parents[index].first));
            // The names must likewise follow their own count without a gap, so the record is begun
            // only after the type's string is in place.
            const guint32 record = put_u32(static_cast<guint32>(parents[index].second.size()));
            const guint32 names = reserve(4 * parents[index].second.size());
            for (size_t parent = 0; parent < parents[index].second.size(); ++parent)
                set_u32(names + 4 * parent, put_string(parents[index].second[parent]));
            set_u32(entries + 8 * index + 4, record);
        }
        return list;
    }

    // Siblings form one run of 16-byte records, so the run is reserved before the recursion
    // appends strings and deeper levels behind it. A type offset of 0 says that no suffix ends
    // here.
    guint32 write_nodes(const std::map<gunichar, Node>& level)
    {
        const guint32 run = reserve(16 * level.size());
        guint32 at = run;
        for (const auto& [character, node] : level) {
            set_u32(at, character);
            set_u32(at + 4, node.mime_type.empty() ? 0 : put_string(node.mime_type));
            set_u32(at + 8, static_cast<guint32>(node.children.size()));
            set_u32(at + 12, write_nodes(node.children));
            at += 16;
        }
        return run;
    }

    // Suffixes are entered from their first character on, so ".tar.gz" and ".gz" share the node
    // for the dot and then part. Stepping by UTF-8 character gives "ω" a single node. A suffix
    // given twice keeps its later type.
    guint32 write_suffix_tree(const Pairs& suffixes)
    {
        Node root;
        for (const auto& [suffix, mime_type] : suffixes) {
            Node* node = &root;
            for (const char* p = suffix.c_str(); *p; p = g_utf8_next_char(p))
                node = &node->children[g_utf8_get_char(p)];
            node->mime_type = mime_type;
        }
        const guint32 tree = reserve(8);
        set_u32(tree, static_cast<guint32>(root.children.size()));
        set_u32(tree + 4, write_nodes(root.children));
        return tree;
    }

    guint32 write_matchlets(const std::vector<Matchlet>& matchlets)
    {
        const guint32 run = reserve(32 * matchlets.size());
        guint32 at = run;
        for (const Matchlet& matchlet : matchlets) {
            set_u32(at, matchlet.range_start);
            set_u32(at + 4, matchlet.range_length);
            set_u32(at + 8, 1);
            set_u32(at + 12, static_cast<guint32>(matchlet.value.size()));
            set_u32(at + 16, put_string(matchlet.value));
            // Offset 0 stands for no mask. A mask may contain NULs, since put_string() copies by
            // the string's size.
            set_u32(at + 20, matchlet.mask.empty() ? 0 : put_string(matchlet.mask));
            set_u32(at + 24, static_cast<guint32>(matchlet.children.size()));
            set_u32(at + 28, write_matchlets(matchlet.children));
            at += 32;
        }
        return run;
    }

    // The 12-byte head holds the count, the extent and the offset of the matches. These lie in one
    // run of 16 bytes each, in the order given.
    guint32 write_magic(const std::vector<Match>& matches, guint32 max_extent)
    {
        const guint32 list = reserve(12);
        set_u32(list, static_cast<guint32>(matches.size()));
        set_u32(list + 4, max_extent);
        const guint32 first = reserve(16 * matches.size());
        set_u32(list + 8, first);
        for (size_t index = 0; index < matches.size(); ++index) {
            const guint32 at = first + static_cast<guint32>(16 * index);
            set_u32(at, matches[index].priority);
            set_u32(at + 4, put_string(matches[index].mime_type));
            set_u32(at + 8, static_cast<guint32>(matches[index].matchlets.size()));
            set_u32(at + 12, write_matchlets(matches[index].matchlets));
        }
        return list;
    }

    std::string bytes_;
};

} // namespace

// Aliases, parents and literals are sorted by byte value, hence "README" before "core"; suffixes
// need no order because the tree sorts them. text/x-c has two parent records, which a lookup must
// join. "*.tar.xz" stands behind a glob that fits the same names and so never wins. The last magic
// range overflows: 0xfffffff0 + 0x20 is 0x10 in 32 bits, so a wrapped sum would look like a small
// range.
static const CacheContent sample = {
    .aliases = {{"application/x-a", "application/a"},
                {"application/x-b", "application/b"},
                {"application/x-c", "application/c"},
                {"text/x-old", "text/new"}},
    .parents = {{"text/x-c", {"text/plain", "text/x-source"}}, {"text/x-c", {"text/x-third"}}},
    .literals = {{"Makefile", "text/x-makefile"},
                 {"README", "text/x-readme"},
                 {"core", "application/x-core"}},
    .suffixes = {{".foo", "text/x-foo"},
                 {".tar.gz", "application/x-tgz"},
                 {".gz", "application/gzip"},
                 {".ωmega", "text/x-unicode"},
                 {"~", "application/x-trash"},
                 {"éclair", "text/x-pastry"}},
    .globs = {{"*.tar.*", "application/x-tar-any"}, {"*.tar.xz", "application/x-never"}, {"x*", "text/x-x"}},
    .magic = {{80, "application/x-ranged", {{2, 3, "AB"}}},
              {70, "application/x-at-start", {{0, 1, "Z"}}},
              {60, "application/x-parent", {{0, 1, "P", "", {{1, 1, "C"}, {1, 1, "D"}}}, {0, 1, "Q"}}},
              {50, "application/x-masked", {{0, 1, "\x40\x20", "\x00\xf0"s}}},
              {40, "application/x-empty-value", {{100, 0, "", "", {{0, 1, "E"}}}}},
              {30, "application/x-overflowing", {{0xfffffff0, 0x20, "W"}}}},
    .max_extent = 105,
};

// Returns the folder and not the file, since that is what the reader is given.
static std::string write_cache(const std::string& folder, const std::string& bytes)
{
    write_file(folder + "/mime.cache", bytes);
    return home_path(folder);
}

static Ref<KorvelVfsMimeProvider> sample_cache()
{
    return korvel_vfs_mime_cache_new(write_cache("sample", CacheWriter().write(sample)).c_str());
}

// Makes a null answer comparable and printable; building a std::string from null would be
// undefined.
static std::string answer(const char* mime_type)
{
    return mime_type ? mime_type : "<none>";
}

TEST(MimeCache, OnlyVersionOneZeroIsRead)
{
    const struct {
        guint16 major;
        guint16 minor;
        bool read;
    } cases[] = {{1, 0, true}, {1, 1, false}, {1, 2, false}, {2, 0, false}, {0, 0, false}};
    for (const auto& [major, minor, read] : cases) {
        CacheContent content = sample;
        content.major = major;
        content.minor = minor;
        const std::string folder =
            write_cache(strprintf("%d.%d", major, minor), CacheWriter().write(content));
        EXPECT_EQ(bool(korvel_vfs_mime_cache_new(folder.c_str())), read) << major << "." << minor;
    }
    // Three bytes, kept whole by the `s` suffix, are too few even for the two version numbers.
    EXPECT_FALSE(korvel_vfs_mime_cache_new(write_cache("short", "\0\1\0"s).c_str()));
    EXPECT_FALSE(korvel_vfs_mime_cache_new(home_path("missing").c_str()));
}

TEST(MimeCache, TheDatabaseReadsTheTextFilesBesideARefusedCache)
{
    CacheContent content{.suffixes = {{".qzb", "text/x-from-cache"}}};
    // Both sources know ".qzb" under different types, so the answer tells which one was read: the
    // text file when version 1.2 is refused, the cache when it is 1.0.
    for (const auto& [minor, mime_type] :
         {std::pair(2, "text/x-from-text"), std::pair(0, "text/x-from-cache")}) {
        content.minor = static_cast<guint16>(minor);
        write_cache(".local/share/mime", CacheWriter().write(content));
        write_file(".local/share/mime/globs", "text/x-from-text:*.qzb\n");
        _korvel_vfs_mime_init();
        {
            // The inner block releases the database before the shutdown that follows, so the next
            // round starts afresh.
            const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
            EXPECT_STREQ(korvel_vfs_mime_info_get_name(
                             korvel_vfs_mime_database_get_info_for_name(database.get(), "a.qzb").get()),
                         mime_type);
        }
        _korvel_vfs_mime_shutdown();
    }
}

TEST(MimeCache, NamesAliasesAndParentsAreFoundInTheCache)
{
    const auto provider = sample_cache();
    ASSERT_TRUE(provider);
    KorvelVfsMimeProvider* p = provider.get();
    // "application/x-bb" would sort between two aliases that exist, so a bisection that settles
    // for a neighbour fails here. "x/y" shows that a star also covers a slash, and "makefile" that
    // literals respect case.
    const struct {
        const char* (*ask)(KorvelVfsMimeProvider*, const char*);
        const char* text;
        const char* mime_type;
    } cases[] = {
        {korvel_vfs_mime_provider_unalias, "application/x-a", "application/a"},
        {korvel_vfs_mime_provider_unalias, "application/x-c", "application/c"},
        {korvel_vfs_mime_provider_unalias, "text/x-old", "text/new"},
        {korvel_vfs_mime_provider_unalias, "application/x-bb", nullptr},
        {korvel_vfs_mime_provider_lookup_literal, "Makefile", "text/x-makefile"},
        {korvel_vfs_mime_provider_lookup_literal, "core", "application/x-core"},
        {korvel_vfs_mime_provider_lookup_literal, "makefile", nullptr},
        {korvel_vfs_mime_provider_lookup_glob, "a.tar.xz", "application/x-tar-any"},
        {korvel_vfs_mime_provider_lookup_glob, "x/y", "text/x-x"},
        {korvel_vfs_mime_provider_lookup_glob, "y", nullptr},
    };
    for (const auto& [ask, text, mime_type] : cases)
        EXPECT_EQ(answer(ask(p, text)), answer(mime_type)) << text;

    std::array<const char*, 3> three{};
    EXPECT_EQ(korvel_vfs_mime_provider_get_parents(p, "text/x-c", three), 3u);
    EXPECT_THAT(three, ElementsAre(StrEq("text/plain"), StrEq("text/x-source"), StrEq("text/x-third")));
    // With room for one parent the result is 1: it counts the names stored, not those that exist.
    std::array<const char*, 1> one{};
    EXPECT_EQ(korvel_vfs_mime_provider_get_parents(p, "text/x-c", one), 1u);
    EXPECT_EQ(korvel_vfs_mime_provider_get_parents(p, "text/plain", three), 0u);
}

TEST(MimeCache, SuffixesMatchWholeTailsOnly)
{
    const auto provider = sample_cache();
    // A tail must use up all its characters and end on a node that has a type: ".fo" stops too
    // early and ".fooo" runs past the last node. Ignoring case has to work beyond ASCII, as "Ω"
    // and "ω" show.
    const struct {
        const char* tail;
        bool ignore_case;
        const char* mime_type;
    } cases[] = {
        {".foo", false, "text/x-foo"},
        {".FOO", false, nullptr},
        {".FOO", true, "text/x-foo"},
        {".fo", false, nullptr},
        {".fooo", false, nullptr},
        {".tar.gz", false, "application/x-tgz"},
        // An inner node that ends no suffix.
        {".tar", false, nullptr},
        {".gz", false, "application/gzip"},
        {".ΩMEGA", true, "text/x-unicode"},
        {"~", false, "application/x-trash"},
        {"", false, nullptr},
    };
    for (const auto& [tail, ignore_case, mime_type] : cases)
        EXPECT_EQ(answer(korvel_vfs_mime_cache_lookup_suffix(provider.get(), tail, ignore_case)),
                  answer(mime_type))
            << tail;
    // These are first characters of suffixes. "éclair" begins with one outside ASCII, and it is
    // not reported.
    EXPECT_EQ(korvel_vfs_mime_provider_get_stop_characters(provider.get()), ".~");
    EXPECT_EQ(korvel_vfs_mime_provider_get_max_buffer_extents(provider.get()), 105u);
}

TEST(MimeCache, MagicMatchesWithinTheirRangeMaskAndChildren)
{
    const auto provider = sample_cache();
    // "AB" may start at 2 to 4, so four leading characters pass and five fail. "PX" fails because
    // neither child of "P" follows, while "QX" passes through the second matchlet, which has no
    // children. The mask 00 f0 ignores the first byte and compares the upper half of the second:
    // 2a gives 20 and matches, 51 gives 50 and does not.
    const struct {
        std::string data;
        const char* mime_type;
        int priority;
    } cases[] = {
        {"xxAB", "application/x-ranged", 80},
        {"xxxxAB", "application/x-ranged", 80},
        {"xxxxxAB", nullptr, 0},
        {"xxA", nullptr, 0},
        {"Z", "application/x-at-start", 70},
        {"xZ", nullptr, 0},
        {"PD", "application/x-parent", 60},
        {"PX", nullptr, 0},
        {"QX", "application/x-parent", 60},
        {"\x4f\x2a", "application/x-masked", 50},
        {"\x4f\x51", nullptr, 0},
        // An empty value is found at once, wherever its range lies.
        {"E", "application/x-empty-value", 40},
    };
    for (const auto& [data, mime_type, priority] : cases) {
        // Starts at a value that no match has, to show that a failed lookup leaves the priority
        // alone.
        int found = -1;
        EXPECT_EQ(
            answer(korvel_vfs_mime_provider_lookup_data(provider.get(), data.data(), data.size(), &found)),
            answer(mime_type))
            << data;
        EXPECT_EQ(found, mime_type ? priority : -1) << data;
    }
}

// Every lookup, so that a damaged cache is read everywhere.
static void ask_everything(KorvelVfsMimeProvider* provider)
{
    // The data is longer than the sample's extent of 105 and has many "W" for the overflowing
    // range. The answers are ignored, since damage may change them; what matters is that the reads
    // stay within bounds.
    const std::string data = "PD\x4f\x2axxAB" + std::string(200, 'W');
    int priority = 0;
    std::array<const char*, 128> parents{};
    for (const char* name : {"application/x-a", "text/x-old", "Makefile", "core", "a.tar.xz", "text/x-c"}) {
        korvel_vfs_mime_provider_unalias(provider, name);
        korvel_vfs_mime_provider_lookup_literal(provider, name);
        korvel_vfs_mime_provider_lookup_glob(provider, name);
        korvel_vfs_mime_provider_get_parents(provider, name, parents);
    }
    for (const char* tail : {".foo", ".tar.gz", ".ΩMEGA", "~"})
        korvel_vfs_mime_cache_lookup_suffix(provider, tail, true);
    korvel_vfs_mime_provider_get_stop_characters(provider);
    korvel_vfs_mime_provider_get_max_buffer_extents(provider);
    korvel_vfs_mime_provider_lookup_data(provider, data.data(), data.size(), &priority);
}

TEST(MimeCache, ADamagedCacheIsNeverReadOutsideItsFile)
{
    const std::string whole = CacheWriter().write(sample);
    // Lengths from 4 up keep the version intact. A shortened cache may be refused or opened, and
    // both are fine as long as the lookups return.
    for (size_t length = 4; length < whole.size(); ++length) {
        const std::string folder = write_cache("damaged", whole.substr(0, length));
        if (const auto provider = korvel_vfs_mime_cache_new(folder.c_str()))
            ask_everything(provider.get());
    }
    // With the version untouched, a wrong byte further on must not keep the cache from opening, so
    // the damage is met during the lookups. The three values make counts and offsets huge, zero or
    // large but positive.
    for (size_t at = 4; at < whole.size(); ++at) {
        for (const char garbage : {'\xff', '\x00', '\x7f'}) {
            std::string damaged = whole;
            damaged[at] = garbage;
            const auto provider = korvel_vfs_mime_cache_new(write_cache("damaged", damaged).c_str());
            ASSERT_TRUE(provider);
            ask_everything(provider.get());
        }
    }
}

TEST(MimeCache, MatchletsThatAreTheirOwnChildrenEndTheSearch)
{
    std::string bytes =
        CacheWriter().write({.magic = {{50, "application/x-loop", {{0, 1, "L", "", {{0, 1, "L"}}}}}}});
    // Opened from a folder of its own before the bytes are changed, this provider later shows that
    // the unaltered matchlets do match.
    const auto provider = korvel_vfs_mime_cache_new(write_cache("straight", bytes).c_str());
    // Point the child matchlet's children back at itself.
    const auto u32 = [&](size_t at) {
        // The casts to guint8 matter where char is signed: a byte of 0x80 or more would otherwise
        // spread its sign over the higher bits.
        return guint32(guint8(bytes[at])) << 24 | guint32(guint8(bytes[at + 1])) << 16 |
               guint32(guint8(bytes[at + 2])) << 8 | guint8(bytes[at + 3]);
    };
    // Follows the offsets that CacheWriter laid down: header, first match, its matchlet, and that
    // matchlet's child.
    const guint32 magic = u32(24);
    const guint32 match = u32(magic + 8);
    const guint32 top = u32(match + 12);
    const guint32 child = u32(top + 28);
    // The child gets a count of one and its own offset as first child, so each level matches "L"
    // and asks for another below it.
    for (const auto& [field, value] : {std::pair(child + 24, 1u), std::pair(child + 28, child)}) {
        for (int index = 0; index < 4; ++index)
            bytes[field + index] = static_cast<char>(value >> (24 - 8 * index));
    }
    const auto looping = korvel_vfs_mime_cache_new(write_cache("looped", bytes).c_str());
    ASSERT_TRUE(looping);
    int priority = 0;
    // The chain never reaches a matchlet without children, so the search has to give up and report
    // no match.
    EXPECT_EQ(korvel_vfs_mime_provider_lookup_data(looping.get(), "L", 1, &priority), nullptr);
    EXPECT_EQ(answer(korvel_vfs_mime_provider_lookup_data(provider.get(), "L", 1, &priority)),
              "application/x-loop");
}

/*
 * Looks up MIME types by name, suffix, pattern and content in a memory-mapped "mime.cache" file,
 * without unpacking it. korvel_vfs_mime_cache_new maps the file and checks its version, and
 * class_init hooks the lookups into the provider class. Each lookup starts at a table offset in
 * the header and follows further offsets through CacheBytes, which turns one that leads outside
 * the mapping into a missing value, so a damaged table gives no answer or a shorter one. The
 * strings handed out point into the mapping and live no longer than the provider.
 */
#include "vfs/mime/cache.h"

#include "base/fd.h"
#include "base/text.h"

#include <cstring>
#include <optional>

#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The mapped bytes, read only through checked offsets. Numbers are big-endian.
class CacheBytes {
public:
    CacheBytes(const guint8* data, gsize length) : data_(data), length_(length) {}

    // Subtracting instead of adding keeps huge offsets from wrapping around. With 100 bytes,
    // offset 98 and size 4 fail since 4 > 2, and offset 100 with size 0 passes.
    bool holds(guint64 offset, guint64 size) const { return offset <= length_ && size <= length_ - offset; }

    std::optional<guint32> u32(guint64 offset) const
    {
        if (!holds(offset, 4))
            return std::nullopt;
        const guint8* p = data_ + offset;
        // Each byte is widened to unsigned before the shift; as a signed int, a first byte of 0x80
        // or more would not fit after shifting by 24.
        return guint32(p[0]) << 24 | guint32(p[1]) << 16 | guint32(p[2]) << 8 | guint32(p[3]);
    }

    std::optional<guint16> u16(guint64 offset) const
    {
        if (!holds(offset, 2))
            return std::nullopt;
        return static_cast<guint16>(data_[offset] << 8 | data_[offset + 1]);
    }

    // The NUL-terminated string at the offset, or null when it does not end inside the mapping.
    const char* string(guint64 offset) const
    {
        if (offset >= length_)
            return nullptr;
        // The search for the NUL ends with the mapping, so strcmp and fnmatch may later read the
        // result without a length.
        const void* end = memchr(data_ + offset, '\0', length_ - offset);
        return end ? reinterpret_cast<const char*>(data_ + offset) : nullptr;
    }

    // The string at the offset read from `field`.
    const char* string_at(guint64 field) const
    {
        // Strings are stored indirectly: the field holds an offset, and the text lies there.
        // Either step may fail, and both failures give null.
        const std::optional<guint32> offset = u32(field);
        return offset ? string(*offset) : nullptr;
    }

    const guint8* bytes(guint64 offset, guint64 size) const
    {
        return holds(offset, size) ? data_ + offset : nullptr;
    }

private:
    const guint8* data_;
    gsize length_;
};

// The table offsets of the header.
enum HeaderField : guint32 {
    alias_list = 4,
    parent_list = 8,
    literal_list = 12,
    suffix_tree = 16,
    glob_list = 20,
    magic_list = 24,
};

// Matchlets may nest no deeper than this, so that a damaged cache whose children loop back cannot exhaust
// the stack. Real data nests a handful of levels.
constexpr int max_matchlet_depth = 32;

} // namespace

struct KorvelVfsMimeCache {
    // Must stay the first member, since bytes_of and GObject's casts treat a pointer to the
    // provider as a pointer to the whole object.
    KorvelVfsMimeProvider parent;

    // Set once, at the end of korvel_vfs_mime_cache_new, and unmapped in finalize. In between
    // nothing changes it.
    struct State {
        const guint8* data = nullptr;
        gsize length = 0;
    } state;
};

struct KorvelVfsMimeCacheClass {
    KorvelVfsMimeProviderClass parent;
};

DEFINE_TYPE(KorvelVfsMimeCache, korvel_vfs_mime_cache, KORVEL_VFS_TYPE_MIME_PROVIDER)

static CacheBytes bytes_of(KorvelVfsMimeProvider* provider)
{
    const auto& state = reinterpret_cast<KorvelVfsMimeCache*>(provider)->state;
    return {state.data, state.length};
}

static std::optional<guint32> table(const CacheBytes& cache, HeaderField field)
{
    return cache.u32(field);
}

// Bisection of a list of 8-byte entries {key string, value string} sorted by key, which gives the value.
static const char* search_pairs(const CacheBytes& cache, HeaderField field, const char* key)
{
    const std::optional<guint32> list = table(cache, field);
    // A list begins with its count, and the entries follow 4 bytes later. An unreadable offset or
    // count means that nothing is found.
    const std::optional<guint32> count = list ? cache.u32(*list) : std::nullopt;
    if (!count)
        return nullptr;
    guint64 low = 0;
    guint64 high = *count;
    while (low < high) {
        const guint64 middle = low + (high - low) / 2;
        // Computed in 64 bits, so even the largest count a damaged file can claim does not wrap
        // around. For a list at 100, entry 3 lies at 100 + 4 + 24 = 128, with its key offset at
        // 128 and its value offset at 132.
        const guint64 entry = guint64(*list) + 4 + 8 * middle;
        const char* candidate = cache.string_at(entry);
        // Without a readable key there is no telling which half to go on with, so the search gives
        // up.
        if (!candidate)
            return nullptr;
        // Compares bytes, so the file must be sorted in strcmp order for the halving to work.
        const int order = strcmp(candidate, key);
        if (order == 0)
            return cache.string_at(entry + 4);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

static const char* unalias(KorvelVfsMimeProvider* provider, const char* mime_type)
{
    return search_pairs(bytes_of(provider), alias_list, mime_type);
}

static const char* lookup_literal(KorvelVfsMimeProvider* provider, const char* name)
{
    return search_pairs(bytes_of(provider), literal_list, name);
}

static const char* lookup_glob(KorvelVfsMimeProvider* provider, const char* name)
{
    const CacheBytes cache = bytes_of(provider);
    const std::optional<guint32> list = table(cache, glob_list);
    const std::optional<guint32> count = list ? cache.u32(*list) : std::nullopt;
    // Patterns cannot be bisected, so they are tried in file order, and the first one that matches
    // decides.
    for (guint64 index = 0; count && index < *count; ++index) {
        const guint64 entry = guint64(*list) + 4 + 8 * index;
        const char* pattern = cache.string_at(entry);
        const char* mime_type = cache.string_at(entry + 4);
        if (!pattern || !mime_type)
            return nullptr;
        // With no flags set, `*` also matches a slash and a leading dot.
        if (fnmatch(pattern, name, 0) == 0)
            return mime_type;
    }
    return nullptr;
}

// --- Suffixes

namespace {

// A run of sibling nodes of the suffix tree, 16 bytes each, sorted by character.
struct NodeRun {
    guint32 count;
    guint32 first;
};

} // namespace

// Bisects one run of siblings and gives the offset of the node, not its contents, because the
// caller needs different fields of it on the last character than on the way there.
static std::optional<guint64> find_node(const CacheBytes& cache, NodeRun run, gunichar character)
{
    guint64 low = 0;
    guint64 high = run.count;
    while (low < high) {
        const guint64 middle = low + (high - low) / 2;
        const guint64 node = guint64(run.first) + 16 * middle;
        const std::optional<guint32> stored = cache.u32(node);
        if (!stored)
            return std::nullopt;
        if (*stored == character)
            return node;
        if (*stored < character)
            low = middle + 1;
        else
            high = middle;
    }
    return std::nullopt;
}

static std::optional<NodeRun> run_at(const CacheBytes& cache, guint64 field)
{
    // A run is stored as its count followed by the offset of its first node. The same pair stands
    // at the head of the tree and inside each node at byte 8.
    const std::optional<guint32> count = cache.u32(field);
    const std::optional<guint32> first = cache.u32(field + 4);
    if (!count || !first)
        return std::nullopt;
    return NodeRun{*count, *first};
}

const char* korvel_vfs_mime_cache_lookup_suffix(KorvelVfsMimeProvider* provider, const char* suffix,
                                                bool ignore_case)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_CACHE(provider), nullptr);
    g_return_val_if_fail(suffix != NULL, nullptr);
    g_return_val_if_fail(g_utf8_validate(suffix, -1, NULL), nullptr);

    const CacheBytes cache = bytes_of(provider);
    const std::optional<guint32> tree = table(cache, suffix_tree);
    std::optional<NodeRun> run = tree ? run_at(cache, *tree) : std::nullopt;
    // Goes down one level per character. For ".gz" it finds "." among the roots, "g" among that
    // node's children and "z" among those of "g", and the last node holds the answer. An empty
    // suffix never enters the loop and gives null.
    for (const char* p = suffix; *p && run; p = g_utf8_next_char(p)) {
        // Folds the case of the asked suffix but not of the tree, so ignoring case finds entries
        // stored in lower case.
        const gunichar character = ignore_case ? g_unichar_tolower(g_utf8_get_char(p)) : g_utf8_get_char(p);
        const std::optional<guint64> node = find_node(cache, *run, character);
        if (!node)
            return nullptr;
        if (*g_utf8_next_char(p) == '\0') {
            const char* mime_type = cache.string_at(*node + 4);
            // An empty type marks a node that is merely a step towards longer suffixes. If
            // ".tar.gz" is known but ".tar" is not, the walk for ".tar" ends on such a node and
            // finds nothing.
            return mime_type && *mime_type ? mime_type : nullptr;
        }
        // The children of this node become the run to search for the next character. If the pair
        // cannot be read, the loop ends without a result.
        run = run_at(cache, *node + 8);
    }
    return nullptr;
}

static const char* lookup_suffix(KorvelVfsMimeProvider* provider, const char* suffix, bool ignore_case)
{
    return korvel_vfs_mime_cache_lookup_suffix(provider, suffix, ignore_case);
}

static std::string get_stop_characters(KorvelVfsMimeProvider* provider)
{
    const CacheBytes cache = bytes_of(provider);
    const std::optional<guint32> tree = table(cache, suffix_tree);
    const std::optional<NodeRun> roots = tree ? run_at(cache, *tree) : std::nullopt;
    std::string characters;
    // The roots hold the first characters of the known suffixes, so reading that one level is
    // enough.
    for (guint64 index = 0; roots && index < roots->count; ++index) {
        const std::optional<guint32> character = cache.u32(guint64(roots->first) + 16 * index);
        if (!character)
            break;
        // The result is a string of single bytes, so characters beyond ASCII are left out, and a
        // repeated one is added once.
        if (*character <= 127 && characters.find(static_cast<char>(*character)) == std::string::npos)
            characters += static_cast<char>(*character);
    }
    return characters;
}

// --- Parents

static unsigned get_parents(KorvelVfsMimeProvider* provider, const char* mime_type,
                            std::span<const char*> parents)
{
    const CacheBytes cache = bytes_of(provider);
    const std::optional<guint32> list = table(cache, parent_list);
    const std::optional<guint32> count = list ? cache.u32(*list) : std::nullopt;
    unsigned filled = 0;
    // Goes through the list in order until it ends or `parents` is full. What does not fit is left
    // out, and the result says how many slots were filled.
    for (guint64 index = 0; count && index < *count && filled < parents.size(); ++index) {
        const guint64 entry = guint64(*list) + 4 + 8 * index;
        const char* type = cache.string_at(entry);
        const std::optional<guint32> record = cache.u32(entry + 4);
        if (!type || !record)
            break;
        if (!g_str_equal(type, mime_type))
            continue;
        // The second field of an entry leads to a record: a count, then one 4-byte string offset
        // per parent. For a record at 200, the second parent's offset is read at 200 + 4 + 4 =
        // 208.
        const std::optional<guint32> parent_count = cache.u32(*record);
        for (guint64 parent = 0; parent_count && parent < *parent_count && filled < parents.size();
             ++parent) {
            const char* name = cache.string_at(guint64(*record) + 4 + 4 * parent);
            if (!name)
                break;
            // The name is not copied; it points into the mapping.
            parents[filled++] = name;
        }
    }
    return filled;
}

// --- Content

static gsize get_max_buffer_extents(KorvelVfsMimeProvider* provider)
{
    const CacheBytes cache = bytes_of(provider);
    const std::optional<guint32> magic = table(cache, magic_list);
    // The content table starts with the number of matches, then this extent, then the offset of
    // the first match, which lookup_data reads at byte 8.
    const std::optional<guint32> extent = magic ? cache.u32(guint64(*magic) + 4) : std::nullopt;
    return extent.value_or(0);
}

namespace {

// One test on the content, with its value and mask already checked to lie inside the mapping.
// Children are tests that refine it.
struct Matchlet {
    guint32 range_start;
    guint32 range_length;
    guint32 value_length;
    const guint8* value;
    // Null when the value is compared as it is.
    const guint8* mask;
    guint32 child_count;
    guint32 first_child;
};

} // namespace

static std::optional<Matchlet> read_matchlet(const CacheBytes& cache, guint64 at)
{
    std::optional<guint32> fields[8];
    for (int index = 0; index < 8; ++index) {
        // Eight consecutive numbers make up the 32 bytes of a matchlet; one that is cut off by the
        // end of the file is rejected as a whole.
        if (!(fields[index] = cache.u32(at + 4 * index)))
            return std::nullopt;
    }
    Matchlet matchlet{*fields[0], *fields[1], *fields[3], cache.bytes(*fields[4], *fields[3]),
                      nullptr,    *fields[6], *fields[7]};
    if (!matchlet.value)
        return std::nullopt;
    // Offset 0 means that there is no mask. Otherwise the mask must be as long as the value, since
    // value_at reads both with the same index.
    if (*fields[5] != 0 && !(matchlet.mask = cache.bytes(*fields[5], *fields[3])))
        return std::nullopt;
    return matchlet;
}

// Compares at one position. The caller must have made sure that value_length bytes are left in
// `data`.
static bool value_at(const Matchlet& matchlet, const guint8* data)
{
    for (guint32 index = 0; index < matchlet.value_length; ++index) {
        // The XOR leaves a 1 for each differing bit, and the mask keeps the bits that count. Data
        // 0x4d against value 0x4f differs in 0x02, which a mask of 0xf0 ignores, so the byte fits.
        const guint8 differs = data[index] ^ matchlet.value[index];
        if (matchlet.mask ? differs & matchlet.mask[index] : differs)
            return false;
    }
    return true;
}

static bool any_matchlet_fits(const CacheBytes& cache, guint32 count, guint32 first, const guint8* data,
                              gsize length, int depth);

static bool matchlet_fits(const CacheBytes& cache, guint64 at, const guint8* data, gsize length, int depth)
{
    const std::optional<Matchlet> matchlet = read_matchlet(cache, at);
    if (!matchlet)
        return false;
    // Start and length are 32-bit numbers whose sum may need more, hence the wider type. A range
    // that ends beyond 32 bits is taken as damage and fits nothing.
    const guint64 end = guint64(matchlet->range_start) + matchlet->range_length;
    if (end > G_MAXUINT32)
        return false;
    // A matchlet without children is satisfied by its own value; with children, at least one of
    // them must fit too. Nested tests are an "and" going down and an "or" among siblings.
    const auto children_fit = [&] {
        return matchlet->child_count == 0 ||
               any_matchlet_fits(cache, matchlet->child_count, matchlet->first_child, data, length,
                                 depth + 1);
    };
    // An empty value has nothing to compare, so the children alone decide.
    if (matchlet->value_length == 0)
        return children_fit();
    // Tries each start position in the range while the value still fits into the data. With start
    // 4, length 3, a 4-byte value and 9 bytes of data, positions 4 and 5 are tried, and 6 is not,
    // as it would need 10 bytes.
    for (guint64 offset = matchlet->range_start; offset < end && offset + matchlet->value_length <= length;
         ++offset) {
        // Children have ranges of their own, counted from the start of the data and not from this
        // position. A later hit would ask them the same question, so the first one settles it.
        if (value_at(*matchlet, data + offset))
            return children_fit();
    }
    return false;
}

static bool any_matchlet_fits(const CacheBytes& cache, guint32 count, guint32 first, const guint8* data,
                              gsize length, int depth)
{
    // Counted from 0 at the top level, so depth 32 is still tested and 33 counts as no match.
    if (depth > max_matchlet_depth)
        return false;
    for (guint64 index = 0; index < count; ++index) {
        const guint64 at = guint64(first) + 32 * index;
        // Also limits a false count: the loop ends at the first matchlet that is not wholly inside
        // the mapping.
        if (!cache.holds(at, 32))
            return false;
        if (matchlet_fits(cache, at, data, length, depth))
            return true;
    }
    return false;
}

static const char* lookup_data(KorvelVfsMimeProvider* provider, const void* data, gsize length, int* priority)
{
    const CacheBytes cache = bytes_of(provider);
    const std::optional<guint32> magic = table(cache, magic_list);
    const std::optional<guint32> count = magic ? cache.u32(*magic) : std::nullopt;
    const std::optional<guint32> first = magic ? cache.u32(guint64(*magic) + 8) : std::nullopt;
    // Matches are tried in file order and the first that fits wins, so the order in the file
    // decides between several that would fit. The priority is reported, not compared.
    for (guint64 index = 0; count && first && index < *count; ++index) {
        // A match takes 16 bytes: priority, type string, number of matchlets and offset of the
        // first one.
        const guint64 match = guint64(*first) + 16 * index;
        const std::optional<guint32> match_priority = cache.u32(match);
        const std::optional<guint32> matchlet_count = cache.u32(match + 8);
        const std::optional<guint32> first_matchlet = cache.u32(match + 12);
        if (!match_priority || !matchlet_count || !first_matchlet)
            return nullptr;
        if (!any_matchlet_fits(cache, *matchlet_count, *first_matchlet, static_cast<const guint8*>(data),
                               length, 0))
            continue;
        // `priority` is written after the type has been read, so the caller's value stays
        // untouched when there is no result. A number too large for int is lowered to G_MAXINT, as
        // it would otherwise turn negative.
        const char* mime_type = cache.string_at(match + 4);
        if (!mime_type)
            return nullptr;
        *priority = static_cast<int>(std::min<guint32>(*match_priority, G_MAXINT));
        return mime_type;
    }
    return nullptr;
}

// --- Life

static void finalize(GObject* object)
{
    auto& state = KORVEL_VFS_MIME_CACHE(object)->state;
    // Data is null when the object never received a mapping. The unmapping comes before
    // finalize_instance, because `state` is a reference into the object that the call finishes
    // off.
    if (state.data)
        munmap(const_cast<guint8*>(state.data), state.length);
    finalize_instance<KorvelVfsMimeCache>(object);
}

static void korvel_vfs_mime_cache_class_init(KorvelVfsMimeCacheClass* klass)
{
    // The provider's callers reach this file through these entries, so each function has to keep
    // the signature of its slot.
    G_OBJECT_CLASS(klass)->finalize = finalize;
    KorvelVfsMimeProviderClass* provider_class = &klass->parent;
    provider_class->lookup_data = lookup_data;
    provider_class->lookup_literal = lookup_literal;
    provider_class->lookup_suffix = lookup_suffix;
    provider_class->lookup_glob = lookup_glob;
    provider_class->unalias = unalias;
    provider_class->get_parents = get_parents;
    provider_class->get_stop_characters = get_stop_characters;
    provider_class->get_max_buffer_extents = get_max_buffer_extents;
}

static void korvel_vfs_mime_cache_init(KorvelVfsMimeCache*) {}

Ref<KorvelVfsMimeProvider> korvel_vfs_mime_cache_new(const char* folder)
{
    g_return_val_if_fail(folder != NULL, nullptr);

    const std::string path = join_path(folder, "mime.cache");
    // A FIFO in its place must not block.
    const Fd fd = Fd::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    struct stat status {};
    // The first 4 bytes hold the version, so anything shorter cannot be a cache. This also keeps
    // out the empty file, which mmap refuses.
    if (!fd || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 4)
        return nullptr;
    const auto length = static_cast<gsize>(status.st_size);
    // The mapping stays valid after the descriptor is closed, so `fd` need not outlive this
    // function.
    void* mapping = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd.get(), 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    madvise(mapping, length, MADV_WILLNEED);

    const CacheBytes cache(static_cast<const guint8*>(mapping), length);
    // Accepts version 1.0 alone, because the entry sizes and header offsets used above belong to
    // that layout. No provider owns the mapping yet, so it is released by hand here.
    if (cache.u16(0) != 1 || cache.u16(2) != 0) {
        munmap(mapping, length);
        return nullptr;
    }
    auto provider = adopt(KORVEL_VFS_MIME_CACHE(g_object_new(KORVEL_VFS_TYPE_MIME_CACHE, nullptr)));
    // From here on the object owns the mapping, and finalize releases it.
    provider->state = {static_cast<const guint8*>(mapping), length};
    // Hands the single reference over under the parent type: release gives it up without dropping
    // it, and adopt takes it without adding another.
    return adopt(&provider.release()->parent);
}

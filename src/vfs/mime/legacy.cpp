/*
 * Answers MIME questions from the files "globs", "aliases", "subclasses" and "magic" of one
 * folder, all parsed into memory when the provider is made. Glob lines are split three ways, into
 * exact names, a tree of suffixes and patterns left to fnmatch(), while magic rules become
 * sections sorted by priority. The lookups are reached through the provider class's function
 * pointers and only read these tables. Type names are handed out as pointers into one interned
 * set, so they must not be used after the provider is gone.
 */
#include "vfs/mime/legacy.h"

#include "base/fd.h"
#include "base/text.h"
#include "vfs/mime/tables.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include <fnmatch.h>

namespace {

// One character of a suffix. A node without a type is only a step on the way: with ".tar.gz" as
// the sole entry, the node that ends ".tar" has none.
struct SuffixNode {
    gunichar character;
    const char* mime_type = nullptr;
    // In ascending order of character.
    std::vector<SuffixNode> children;
};

struct Glob {
    std::string pattern;
    const char* mime_type;
    // What every name that the pattern matches begins and ends with, so that most names are turned away
    // without matching the pattern.
    std::string head;
    std::string tail;
};

// One test of a magic rule. Its indent sets its depth: it refines the nearest earlier rule with a
// smaller indent.
struct Matchlet {
    unsigned indent = 0;
    guint32 offset = 0;
    std::string value;
    // Empty when the value is compared as it is.
    std::string mask;
    // How many successive start offsets are tried: 1 means `offset` alone, and 0 means that the
    // rule can never match.
    guint32 range_length = 1;
    unsigned word_size = 1;
};

// The rules stay flat and in file order, since the tree they form is implied by order and indent.
// Sorting them would break it.
struct MagicSection {
    const char* mime_type;
    int priority;
    std::vector<Matchlet> rules;
};

} // namespace

struct KorvelVfsMimeLegacy {
    KorvelVfsMimeProvider parent;

    struct State {
        // Every type name once; the nodes of a set keep their place.
        TextSet type_names;
        // The first line for a name wins here, whereas in `aliases` the last one does.
        TextMap<const char*> literals;
        std::vector<SuffixNode> suffixes;
        std::vector<Glob> globs;
        TextMap<const char*> aliases;
        TextMap<std::vector<const char*>> parents;
        // Highest priority first.
        std::vector<MagicSection> magic;
        // A bound on how many bytes from the start of a buffer the magic rules look at, 0 without
        // rules.
        gsize max_buffer_extents = 0;
    } state;
};

struct KorvelVfsMimeLegacyClass {
    KorvelVfsMimeProviderClass parent;
};

DEFINE_TYPE(KorvelVfsMimeLegacy, korvel_vfs_mime_legacy, KORVEL_VFS_TYPE_MIME_PROVIDER)

using State = KorvelVfsMimeLegacy::State;

// Relies on `parent` being the first member and on the provider being of this type, which holds
// for calls that come through this class's function pointers.
static State& state_of(KorvelVfsMimeProvider* provider)
{
    return reinterpret_cast<KorvelVfsMimeLegacy*>(provider)->state;
}

// Returns the same pointer for equal names. Tables can keep it without owning it, because the set
// is never trimmed.
static const char* intern(State& state, std::string_view name)
{
    return state.type_names.emplace(name).first->c_str();
}

// The lines of a text file as a reader with a buffer of 2048 bytes sees them: a longer line comes in
// pieces, and a NUL ends the text of its line.
template <typename Handle>
static void for_each_line(std::string_view content, Handle handle)
{
    static constexpr size_t piece = 2047;
    while (!content.empty()) {
        // min() comes before the + 1 so that npos cannot wrap to 0. A line of 3000 bytes is handed
        // over as 2047 and then 953 bytes, the second piece as if it were a line of its own.
        size_t length = std::min(content.find('\n'), piece - 1) + 1;
        length = std::min(length, content.size());
        std::string_view line = content.substr(0, length);
        content.remove_prefix(length);
        handle(line.substr(0, line.find('\0')));
    }
}

// Cuts at a carriage return as well, so files with CRLF line ends give the same text.
static std::string_view without_line_end(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

static std::string_view skip_blanks(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t\v\f\r\n");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// --- Globs

static bool has_wildcard(std::string_view pattern)
{
    return pattern.find_first_of("*?[") != std::string_view::npos;
}

// Gives nothing for invalid UTF-8, since the loop below steps by lead bytes and would otherwise
// misread the text.
static std::optional<std::vector<gunichar>> characters_of(std::string_view text)
{
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::nullopt;
    std::vector<gunichar> characters;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p))
        characters.push_back(g_utf8_get_char(p));
    return characters;
}

// Keeps the level sorted, which the binary search here and in lookup_suffix() needs. The insertion
// may move the siblings, so a reference from an earlier call on the same level no longer holds.
static SuffixNode& find_or_insert(std::vector<SuffixNode>& level, gunichar character)
{
    auto place = std::ranges::lower_bound(level, character, std::less<>(), &SuffixNode::character);
    if (place == level.end() || place->character != character)
        place = level.insert(place, SuffixNode{character});
    return *place;
}

// The text before the first and after the last special character is matched literally. An escape makes
// a literal of a special character, so a pattern with one is always matched in full.
static Glob make_glob(std::string_view pattern, const char* mime_type)
{
    Glob glob{std::string(pattern), mime_type};
    if (pattern.find('\\') != std::string_view::npos)
        return glob;
    // "[0-9][0-9].vdr" gets an empty head and the tail ".vdr"; "core.*" gets the head "core." and
    // an empty tail, which every name passes.
    glob.head = pattern.substr(0, pattern.find_first_of("*?["));
    glob.tail = pattern.substr(pattern.find_last_of("*?[]") + 1);
    return glob;
}

// The globs file lists the best type of a pattern first, so a later line for the same pattern loses.
static bool add_suffix(State& state, std::string_view suffix, const char* mime_type)
{
    const std::optional<std::vector<gunichar>> characters = characters_of(suffix);
    // A suffix that is not valid UTF-8 is refused here, and the caller then keeps its pattern as
    // an ordinary glob.
    if (!characters || characters->empty())
        return false;
    std::vector<SuffixNode>* level = &state.suffixes;
    SuffixNode* node = nullptr;
    for (gunichar character : *characters) {
        node = &find_or_insert(*level, character);
        // Descending is sound although vectors move their elements: the next insertion goes into
        // this node's children and leaves the node itself in place.
        level = &node->children;
    }
    if (!node->mime_type)
        node->mime_type = mime_type;
    return true;
}

// Sorts a line "type:pattern" into one of three tables. "text/x-makefile:makefile" becomes a
// literal, "image/png:*.png" the suffix ".png", and a pattern such as "*.[0-9]" a glob, because a
// wildcard remains after the first star.
static void read_glob_line(State& state, std::string_view line)
{
    line = skip_blanks(line);
    if (line.empty() || line.front() == '#' || line.front() == ':')
        return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string_view pattern = without_line_end(line.substr(colon + 1));
    if (pattern.empty())
        return;
    const char* mime_type = intern(state, line.substr(0, colon));
    // emplace() leaves an existing entry alone, so the first type listed for a literal name is
    // kept.
    if (!has_wildcard(pattern))
        state.literals.emplace(pattern, mime_type);
    else if (!(pattern.starts_with("*.") && !has_wildcard(pattern.substr(1)) &&
               add_suffix(state, pattern.substr(1), mime_type)))
        state.globs.push_back(make_glob(pattern, mime_type));
}

// --- Aliases and subclasses

// The two words of a line of "aliases" or "subclasses". The second runs to the end of the line.
static std::optional<std::pair<std::string_view, std::string_view>> read_pair(std::string_view line)
{
    // The line may still end in its line break, which counts as a blank. A line with one word
    // therefore reaches the check for an empty second word instead of being taken as a pair.
    line = skip_blanks(line);
    if (line.empty() || line.front() == '#')
        return std::nullopt;
    const size_t blank = line.find_first_of(" \t\v\f\r\n");
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view second = without_line_end(skip_blanks(line.substr(blank)));
    if (second.empty())
        return std::nullopt;
    return std::pair(line.substr(0, blank), second);
}

static void read_aliases(State& state, std::string_view content)
{
    for_each_line(content, [&](std::string_view line) {
        // The first word is the alias and the second the real type. A later line for the same
        // alias replaces the earlier one.
        if (const auto pair = read_pair(line))
            state.aliases.insert_or_assign(std::string(pair->first), intern(state, pair->second));
    });
}

static void read_subclasses(State& state, std::string_view content)
{
    for_each_line(content, [&](std::string_view line) {
        // Parents add up in file order, and that order is what get_parents() reports.
        if (const auto pair = read_pair(line))
            state.parents[std::string(pair->first)].push_back(intern(state, pair->second));
    });
}

// --- Magic

namespace {

// `failed` means malformed bytes with more to read; `cut_short` means that the input ended inside
// a rule. read_magic() drops the section for the first and keeps it for the second.
enum class Outcome { read, failed, cut_short };

// Walks the bytes of a "magic" file. Values are binary, so lines are found as the rules are read.
class MagicReader {
public:
    explicit MagicReader(std::string_view bytes) : bytes_(bytes) {}

    bool at_end() const { return position_ >= bytes_.size(); }
    // Whether the bytes ran out in the middle of something.
    bool ran_out() const { return ran_out_ || at_end(); }
    // The bytes are widened as unsigned, so 0xFF reads as 255 and cannot be mistaken for the -1
    // that marks the end.
    int peek() const { return at_end() ? -1 : static_cast<unsigned char>(bytes_[position_]); }

    bool accept(char character)
    {
        if (peek() != static_cast<unsigned char>(character))
            return false;
        ++position_;
        return true;
    }

    // A decimal number of at most 63 digits that is no larger than `maximum`.
    std::optional<guint64> number(guint64 maximum)
    {
        // Digits are passed even when the number is refused, so a caller cannot try the same text
        // again after a failure.
        size_t digits = 0;
        guint64 value = 0;
        bool too_large = false;
        for (; g_ascii_isdigit(peek()); ++position_, ++digits) {
            const unsigned digit = static_cast<unsigned>(peek() - '0');
            too_large = too_large || value > (maximum - digit) / 10;
            value = too_large ? value : value * 10 + digit;
        }
        if (digits == 0 || digits > 63 || too_large)
            return std::nullopt;
        return value;
    }

    std::optional<std::string_view> take(size_t length)
    {
        // Subtracting cannot wrap, because the position never goes beyond the end. On failure
        // nothing is taken, and the flag is what tells a truncated file from a bad one, as bytes
        // may still be left.
        if (bytes_.size() - position_ < length) {
            ran_out_ = true;
            return std::nullopt;
        }
        const std::string_view taken = bytes_.substr(position_, length);
        position_ += length;
        return taken;
    }

    // The text up to `end` on this line, which is then passed.
    std::optional<std::string_view> take_until(char end)
    {
        const std::string_view rest = bytes_.substr(position_);
        // Searching for the newline as well keeps a missing `end` from swallowing later lines. On
        // failure the position does not move.
        const size_t found = rest.find_first_of(std::string{end, '\n'});
        if (found == std::string_view::npos || rest[found] != end)
            return std::nullopt;
        position_ += found + 1;
        return rest.substr(0, found);
    }

    void skip_line()
    {
        const size_t end = bytes_.find('\n', position_);
        position_ = end == std::string_view::npos ? bytes_.size() : end + 1;
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
    bool ran_out_ = false;
};

} // namespace

// Reads a header such as "[50:image/png]", which gives priority 50 and an empty list of rules. On
// failure the reader is still on the header's line, for the caller to skip.
static std::optional<MagicSection> read_section_header(State& state, MagicReader& reader)
{
    if (!reader.accept('['))
        return std::nullopt;
    const std::optional<guint64> priority = reader.number(INT_MAX);
    if (!priority || !reader.accept(':'))
        return std::nullopt;
    const std::optional<std::string_view> mime_type = reader.take_until(']');
    if (!mime_type)
        return std::nullopt;
    reader.skip_line();
    return MagicSection{intern(state, *mime_type), static_cast<int>(*priority), {}};
}

// Words of two or four bytes are stored big-endian and compared in the machine's own order.
static void to_host_order(std::string& bytes, unsigned word_size)
{
    if (std::endian::native == std::endian::big || word_size < 2)
        return;
    // On a little-endian machine with words of two bytes, the stored bytes 12 34 become 34 12.
    for (size_t word = 0; word + word_size <= bytes.size(); word += word_size)
        std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(word),
                     bytes.begin() + static_cast<std::ptrdiff_t>(word + word_size));
}

// The fields come in a fixed order: indent, ">", offset, "=", two length bytes, the value, then
// optionally "&" with a mask, "~" with a word size and "+" with a range, and a newline. Those left
// out keep the defaults of Matchlet.
static bool read_rule_fields(MagicReader& reader, Matchlet& rule)
{
    if (g_ascii_isdigit(reader.peek())) {
        const auto indent = reader.number(INT_MAX);
        if (!indent)
            return false;
        rule.indent = static_cast<unsigned>(*indent);
    }
    if (!reader.accept('>'))
        return false;
    const auto offset = reader.number(G_MAXUINT32);
    if (!offset || !reader.accept('='))
        return false;
    rule.offset = static_cast<guint32>(*offset);
    const auto length_bytes = reader.take(2);
    if (!length_bytes)
        return false;
    // The length is big-endian: the bytes 01 02 mean 1 * 256 + 2 = 258.
    const size_t length =
        static_cast<unsigned char>((*length_bytes)[0]) << 8 | static_cast<unsigned char>((*length_bytes)[1]);
    // Taken by length and not by searching, because the value may itself hold newlines or any of
    // the field marks.
    const auto value = reader.take(length);
    if (!value)
        return false;
    rule.value = *value;
    if (reader.accept('&')) {
        // The mask has no length of its own. It is as long as the value, which lets value_at()
        // index both with one counter.
        const auto mask = reader.take(length);
        if (!mask)
            return false;
        rule.mask = *mask;
    }
    if (reader.accept('~')) {
        const auto word_size = reader.number(4);
        if (!word_size || *word_size == 3)
            return false;
        rule.word_size = static_cast<unsigned>(*word_size);
    }
    if (reader.accept('+')) {
        const auto range = reader.number(G_MAXUINT32);
        if (!range)
            return false;
        rule.range_length = static_cast<guint32>(*range);
    }
    // Anything left between the last known field and the newline makes the whole rule fail.
    return reader.accept('\n');
}

static Outcome read_rule(MagicReader& reader, Matchlet& rule)
{
    if (!read_rule_fields(reader, rule))
        return reader.ran_out() ? Outcome::cut_short : Outcome::failed;
    // A value must consist of whole words: 6 bytes with a word size of 4 are refused, as the last
    // 2 could not be swapped.
    if (rule.word_size > 1 && rule.value.size() % rule.word_size != 0)
        return Outcome::failed;
    to_host_order(rule.value, rule.word_size);
    // The mask is swapped like the value, so that each mask byte stays with the value byte it
    // belongs to.
    to_host_order(rule.mask, rule.word_size);
    return Outcome::read;
}

static void add_section(State& state, MagicSection section)
{
    for (const Matchlet& rule : section.rules) {
        // Summed in 64 bits, as offset and range may each fill 32. The result is an upper bound:
        // offset 257, range 1 and 5 value bytes give 263, while the last byte compared is number
        // 261.
        const guint64 extent = guint64(rule.offset) + rule.range_length + rule.value.size();
        state.max_buffer_extents = std::max<guint64>(state.max_buffer_extents, extent);
    }
    // Of equal priorities, the section read later comes first.
    const auto place = std::ranges::find_if(
        state.magic, [&](const MagicSection& other) { return other.priority <= section.priority; });
    state.magic.insert(place, std::move(section));
}

// Collects rules into the current section and files it when the next header or the end is reached.
// Without the expected header nothing is read.
static void read_magic(State& state, std::string_view content)
{
    // The length is given because the literal holds a NUL, at which the text would otherwise end.
    static constexpr std::string_view header("MIME-Magic\0\n", 12);
    if (!content.starts_with(header))
        return;
    MagicReader reader(content.substr(header.size()));
    std::optional<MagicSection> section;
    while (!reader.at_end()) {
        if (reader.peek() == '[') {
            // The exchange empties `section`. Moving from it alone would leave it engaged, and it
            // could be added a second time.
            if (section)
                add_section(state, std::move(*std::exchange(section, std::nullopt)));
            if (!(section = read_section_header(state, reader)))
                reader.skip_line();
            continue;
        }
        // Without a current section, after a bad header or a bad rule, lines are passed over until
        // one begins with "[".
        if (!section) {
            reader.skip_line();
            continue;
        }
        if (reader.accept('\n'))
            continue;
        Matchlet rule;
        const Outcome outcome = read_rule(reader, rule);
        // The unfinished rule is lost, but the rules read before it are still added below.
        if (outcome == Outcome::cut_short)
            break;
        if (outcome == Outcome::read) {
            section->rules.push_back(std::move(rule));
        } else {
            // One bad rule discards its whole section, since the rules after it could otherwise
            // end up under the wrong parent.
            section.reset();
            reader.skip_line();
        }
    }
    // No header follows the last section, so it has to be added here.
    if (section)
        add_section(state, std::move(*section));
}

// --- Lookups

static bool value_at(const Matchlet& rule, const guint8* data, gsize offset)
{
    const auto* value = reinterpret_cast<const guint8*>(rule.value.data());
    const auto* mask = rule.mask.empty() ? nullptr : reinterpret_cast<const guint8*>(rule.mask.data());
    for (size_t index = 0; index < rule.value.size(); ++index) {
        // Bits outside the mask may differ: data 4A against value 4F differs by 05, which the mask
        // F0 clears, so the byte matches.
        const guint8 differs = data[offset + index] ^ value[index];
        if (mask ? differs & mask[index] : differs)
            return false;
    }
    return true;
}

static bool any_rule_matches(std::span<const Matchlet> rules, unsigned indent, const guint8* data,
                             gsize length);

// Whether the first of `rules` matches; those after it that are indented deeper are its descendants.
static bool rule_matches(std::span<const Matchlet> rules, const guint8* data, gsize length)
{
    const Matchlet& rule = rules.front();
    // The descendants end at the first rule indented no deeper than this one. For the indents 0 1
    // 2 1 0, the first rule has the next three.
    const auto end = std::ranges::find_if(rules.subspan(1),
                                          [&](const Matchlet& next) { return next.indent <= rule.indent; });
    const std::span<const Matchlet> descendants(rules.begin() + 1, end);
    // 64 bits keep the sum of two 32-bit numbers from wrapping.
    const guint64 last = guint64(rule.offset) + rule.range_length;
    // Stops where the value would run past the buffer. Offset 4, range 3 and a value of 2 bytes in
    // a buffer of 7 bytes try the offsets 4 and 5 only.
    for (guint64 offset = rule.offset; offset < last && offset + rule.value.size() <= length; ++offset) {
        // Descendants have offsets of their own, counted from the start of the buffer, so trying
        // further places for this rule could not change their answer.
        if (value_at(rule, data, offset))
            return descendants.empty() || any_rule_matches(descendants, rule.indent + 1, data, length);
    }
    return false;
}

// Rules of equal indent are alternatives, and a nested rule is a further condition: one path from
// the top down to a rule without descendants has to match. A rule indented two levels below its
// parent counts as a descendant but is never tried.
static bool any_rule_matches(std::span<const Matchlet> rules, unsigned indent, const guint8* data,
                             gsize length)
{
    for (size_t index = 0; index < rules.size(); ++index) {
        if (rules[index].indent == indent && rule_matches(rules.subspan(index), data, length))
            return true;
    }
    return false;
}

// Sections are in descending priority, so the first match is the best one. `priority` is left
// untouched when nothing matches.
static const char* lookup_data(KorvelVfsMimeProvider* provider, const void* data, gsize length, int* priority)
{
    for (const MagicSection& section : state_of(provider).magic) {
        if (any_rule_matches(section.rules, 0, static_cast<const guint8*>(data), length)) {
            *priority = section.priority;
            return section.mime_type;
        }
    }
    return nullptr;
}

static const char* lookup_literal(KorvelVfsMimeProvider* provider, const char* name)
{
    return find_or(state_of(provider).literals, name, static_cast<const char*>(nullptr));
}

// Walks the tree from the suffix's first character, and the stored suffixes include the dot:
// ".png" can be found, "png" cannot. The whole suffix must be used up, as a partial walk gives
// nothing.
static const char* lookup_suffix(KorvelVfsMimeProvider* provider, const char* suffix, bool ignore_case)
{
    const std::vector<SuffixNode>* level = &state_of(provider).suffixes;
    const SuffixNode* node = nullptr;
    for (const char* p = suffix; *p; p = g_utf8_next_char(p)) {
        gunichar character = g_utf8_get_char_validated(p, -1);
        // GLib reports invalid and incomplete sequences as the two highest values, so this one
        // comparison catches both before the pointer is moved on.
        if (character >= 0xFFFFFFFEu)
            return nullptr;
        // Only the characters asked about are lowered, not the tree. An entry with capitals, such
        // as ".C", is found by its exact spelling alone.
        if (ignore_case)
            character = g_unichar_tolower(character);
        const auto found = std::ranges::lower_bound(*level, character, std::less<>(), &SuffixNode::character);
        if (found == level->end() || found->character != character)
            return nullptr;
        node = &*found;
        level = &node->children;
    }
    // An empty suffix never enters the loop and leaves `node` null.
    return node ? node->mime_type : nullptr;
}

static const char* lookup_glob(KorvelVfsMimeProvider* provider, const char* name)
{
    const std::string_view text = name;
    for (const Glob& glob : state_of(provider).globs) {
        // The two cheap comparisons come first, as fnmatch() would otherwise run for every
        // pattern. Without flags its "*" also matches a leading dot. The first match in file order
        // wins.
        if (text.starts_with(glob.head) && text.ends_with(glob.tail) &&
            fnmatch(glob.pattern.c_str(), name, 0) == 0)
            return glob.mime_type;
    }
    return nullptr;
}

// Null means that the name is not an alias here, not that the type is unknown.
static const char* unalias(KorvelVfsMimeProvider* provider, const char* mime_type)
{
    return find_or(state_of(provider).aliases, mime_type, static_cast<const char*>(nullptr));
}

static unsigned get_parents(KorvelVfsMimeProvider* provider, const char* mime_type,
                            std::span<const char*> parents)
{
    const State& state = state_of(provider);
    const auto found = state.parents.find(std::string_view(mime_type));
    if (found == state.parents.end())
        return 0;
    // Parents beyond the room in the caller's span are dropped without notice, and the count
    // returned covers only those copied.
    const size_t count = std::min(found->second.size(), parents.size());
    std::copy_n(found->second.begin(), count, parents.begin());
    return static_cast<unsigned>(count);
}

// The characters with which stored suffixes begin, limited to ASCII so that each fits one byte.
// read_glob_line() admits only suffixes that begin with a dot, so the result is "." or empty.
static std::string get_stop_characters(KorvelVfsMimeProvider* provider)
{
    std::string characters;
    for (const SuffixNode& node : state_of(provider).suffixes) {
        if (node.character <= 127)
            characters += static_cast<char>(node.character);
    }
    return characters;
}

static gsize get_max_buffer_extents(KorvelVfsMimeProvider* provider)
{
    return state_of(provider).max_buffer_extents;
}

static void korvel_vfs_mime_legacy_class_init(KorvelVfsMimeLegacyClass* klass)
{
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

static void korvel_vfs_mime_legacy_init(KorvelVfsMimeLegacy*) {}

// Only "globs" is required: without it there is no provider, while each of the other files may be
// missing and leaves its table empty.
Ref<KorvelVfsMimeProvider> korvel_vfs_mime_legacy_new(const char* folder)
{
    g_return_val_if_fail(folder != NULL, nullptr);

    const std::optional<std::string> globs = read_regular_file(join_path(folder, "globs").c_str());
    if (!globs)
        return nullptr;
    auto legacy = adopt(KORVEL_VFS_MIME_LEGACY(g_object_new(KORVEL_VFS_TYPE_MIME_LEGACY, nullptr)));
    State& state = legacy->state;
    // The tables copy what they keep, so the file's content can go once it has been parsed.
    for_each_line(*globs, [&](std::string_view line) { read_glob_line(state, line); });
    const auto read_optional = [&](const char* name, void (*read)(State&, std::string_view)) {
        if (const std::optional<std::string> content = read_regular_file(join_path(folder, name).c_str()))
            read(state, *content);
    };
    read_optional("aliases", read_aliases);
    read_optional("subclasses", read_subclasses);
    read_optional("magic", read_magic);
    // release() gives up the reference and adopt() takes it over under the parent type, so the
    // count stays as it was.
    return adopt(&legacy.release()->parent);
}

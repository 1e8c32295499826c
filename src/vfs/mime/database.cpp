/*
 * Answers which MIME type a file has, from its name, its extended attribute, its bytes or its
 * execute bits, by asking one provider per data folder and turning the winning name into a shared
 * info object. State is filled once during instance init: two fallback types, the folders, and the
 * stop characters and buffer size merged from them. Functions ending in `_locked` expect the
 * caller to hold the database's mutex, while the public entry points take it themselves. That
 * mutex is not recursive, so code holding it must stay with the `_locked` functions. File
 * detection runs from cheap to costly and drops the lock while it reads from disk.
 */
#include "base/fd.h"
#include "base/text.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/cache.h"
#include "vfs/mime/database_private.h"
#include "vfs/mime/legacy.h"
#include "vfs/mime/text.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>

struct KorvelVfsMimeDatabaseClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelVfsMimeDatabase, korvel_vfs_mime_database, G_TYPE_OBJECT)

using Info = Ref<KorvelVfsMimeInfo>;
using Lock = std::lock_guard<std::mutex>;

// Null outside the span between init and shutdown; it holds one reference to the database in
// between.
static KorvelVfsMimeDatabase* default_database = nullptr;

static constexpr std::string_view made_up_prefix = "application/x-extension-";
// A limit for each folder's answer, not for the whole list of ancestors.
static constexpr unsigned max_parents = 128;

// The first answer of any provider, in the order of the data folders.
template <typename Ask>
static const char* first_answer(KorvelVfsMimeDatabase* database, Ask ask)
{
    for (const KorvelVfsMimeFolder& folder : database->state.folders) {
        // A folder stays listed even when no provider could be opened for it, so each walk over
        // the folders has to skip the empty ones.
        if (!folder.provider)
            continue;
        if (const char* answer = ask(folder.provider.get()))
            return answer;
    }
    return nullptr;
}

// --- Records

// Media and subtype, neither of them empty: a type's description is read from a file named after it, which
// a name like "../x" from a file's attribute would otherwise take out of the MIME folder.
static bool has_one_slash(std::string_view name)
{
    // "text/plain" passes; "text", "text/" and "a/b/c" do not.
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos || name.find('/', slash + 1) != std::string_view::npos)
        return false;
    const auto is_name = [](std::string_view half) { return !half.empty() && half != "." && half != ".."; };
    return is_name(name.substr(0, slash)) && is_name(name.substr(slash + 1));
}

// Type names end up in launchers and in the list of default applications, whose lines they must not break.
static bool is_safe_name(std::string_view name)
{
    // The parameter is unsigned because a plain char may be signed: the UTF-8 byte 0xC3 would then
    // be -61, count as below 0x20, and make every non-ASCII name unsafe.
    const auto is_unsafe = [](unsigned char c) { return c < 0x20 || c == 0x7f || c == '=' || c == ';'; };
    return std::ranges::none_of(name, is_unsafe) &&
           g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr);
}

// Follows one alias step, the first that a folder offers, and returns the name unchanged when
// there is none. The result may therefore be the caller's own pointer.
static const char* canonical_name(KorvelVfsMimeDatabase* database, const char* mime_type)
{
    const char* canonical = first_answer(database, [&](KorvelVfsMimeProvider* provider) {
        // A provider that answers with the same name counts as silent, so a later folder can still
        // supply a real alias.
        const char* unaliased = korvel_vfs_mime_provider_unalias(provider, mime_type);
        return unaliased && !g_str_equal(unaliased, mime_type) ? unaliased : nullptr;
    });
    return canonical ? canonical : mime_type;
}

// Gives one shared info per canonical name, made on first request and then kept in `infos`. Names
// that fail the checks get the octet-stream info, so callers need not handle a refusal separately.
Info _korvel_vfs_mime_database_get_info_locked(KorvelVfsMimeDatabase* database, const char* mime_type)
{
    auto& state = database->state;
    const std::string_view name = canonical_name(database, mime_type);
    // Looking here before the checks is sound, since a name enters the map only after passing
    // them.
    if (const auto found = state.infos.find(name); found != state.infos.end())
        return found->second;
    if (!has_one_slash(name) || !is_safe_name(name))
        return state.octet_stream_info;
    Info info = korvel_vfs_mime_info_new(name.data(), static_cast<gssize>(name.size()));
    // The key comes from the info's own name rather than from `name`, which may point into a
    // caller's temporary string, such as the one built for a made-up type.
    state.infos.emplace(korvel_vfs_mime_info_get_name(info.get()), info);
    return info;
}

// --- Names

static const char* find_suffix(KorvelVfsMimeDatabase* database, const char* name)
{
    // Candidates start at stop characters and run from the longest tail to the shortest. With "."
    // as a stop, "a.tar.gz" is asked as ".tar.gz" and then as ".gz".
    const std::string& stops = database->state.stop_characters;
    for (const char* tail = name; *tail; ++tail) {
        if (stops.find(*tail) == std::string::npos)
            continue;
        // Both cases of one tail are tried in every folder before the next tail, so a longer
        // suffix that matches only without regard to case beats a shorter exact one.
        for (const bool ignore_case : {false, true}) {
            if (const char* found = first_answer(database, [&](KorvelVfsMimeProvider* provider) {
                    return korvel_vfs_mime_provider_lookup_suffix(provider, tail, ignore_case);
                }))
                return found;
        }
    }
    return nullptr;
}

// Lowers ASCII in place. At the first byte with its high bit set it starts over from the untouched
// `name` with the Unicode conversion, which needs valid UTF-8.
static std::string lower(const char* name)
{
    std::string lowered = name;
    for (char& c : lowered) {
        if (c & 0x80)
            return take_string(g_utf8_strdown(name, -1));
        c = g_ascii_tolower(c);
    }
    return lowered;
}

// Today's literal names and patterns are stored in lower case, so the lowered name is asked as well.
template <typename Ask>
static const char* ask_either_case(KorvelVfsMimeDatabase* database, const char* name, std::string& lowered,
                                   Ask ask)
{
    const auto ask_all = [&](const char* text) {
        return first_answer(database, [&](KorvelVfsMimeProvider* provider) { return ask(provider, text); });
    };
    // Every folder sees the name as given before one sees it lowered, so an exact match in a late
    // folder wins over a lowered match in an early one.
    if (const char* found = ask_all(name))
        return found;
    // `lowered` belongs to the caller and is filled on first need, which lets the literal and the
    // pattern round share one conversion.
    if (lowered.empty())
        lowered = lower(name);
    // A name already in lower case would only repeat the round above.
    return lowered == name ? nullptr : ask_all(lowered.c_str());
}

// Asks for literal names, then suffixes, then patterns, and stops at the first hit; `suffix_only`
// leaves out the first and the last. Null means that nothing matched, and each caller picks its
// own fallback.
Info _korvel_vfs_mime_database_get_info_for_name_locked(KorvelVfsMimeDatabase* database, const char* name,
                                                        bool suffix_only)
{
    std::string lowered;
    const char* found = nullptr;
    if (!suffix_only)
        found = ask_either_case(database, name, lowered, korvel_vfs_mime_provider_lookup_literal);
    if (!found)
        found = find_suffix(database, name);
    if (!found && !suffix_only)
        found = ask_either_case(database, name, lowered, korvel_vfs_mime_provider_lookup_glob);
    return found ? _korvel_vfs_mime_database_get_info_locked(database, found) : nullptr;
}

// --- Content

Info _korvel_vfs_mime_database_get_info_for_data_locked(KorvelVfsMimeDatabase* database, const void* data,
                                                        gsize length)
{
    // No content counts as text, so an empty file without a telling name or attribute becomes
    // "text/plain".
    if (length == 0)
        return database->state.text_info;
    const char* best = nullptr;
    int best_priority = 0;
    // Unlike the name lookups, this asks every folder, because a later one may hold a rule of
    // higher priority. Priorities 50, 80 and 80 give the second folder's answer. The `!best` test
    // lets a first answer of priority 0 through, which would not exceed the starting value.
    for (const KorvelVfsMimeFolder& folder : database->state.folders) {
        int priority = 0;
        const char* found = folder.provider ? korvel_vfs_mime_provider_lookup_data(folder.provider.get(),
                                                                                   data, length, &priority)
                                            : nullptr;
        // Of equal priorities, the earlier folder's answer stands.
        if (found && (!best || priority > best_priority)) {
            best = found;
            best_priority = priority;
        }
    }
    if (best)
        return _korvel_vfs_mime_database_get_info_locked(database, best);
    // With no matching rule the bytes are judged as text or not; null leaves the choice of
    // fallback to the caller.
    return _korvel_vfs_mime_check_text(data, length) ? database->state.text_info : nullptr;
}

// --- Ancestors

static void append_unique(std::vector<Info>& infos, Info info)
{
    const auto same = [&](const Info& listed) {
        return korvel_vfs_mime_info_equal(listed.get(), info.get());
    };
    if (std::ranges::none_of(infos, same))
        infos.push_back(std::move(info));
}

// Lists the type itself first, then its parents folder by folder, then the general types. Parents
// are looked up for `info` alone; their own parents are not followed.
std::vector<Info> _korvel_vfs_mime_database_get_infos_for_info_locked(KorvelVfsMimeDatabase* database,
                                                                      KorvelVfsMimeInfo* info)
{
    const char* name = korvel_vfs_mime_info_get_name(info);
    std::vector<Info> infos{retain(info)};
    for (const KorvelVfsMimeFolder& folder : database->state.folders) {
        if (!folder.provider)
            continue;
        std::array<const char*, max_parents> parents{};
        const unsigned count = korvel_vfs_mime_provider_get_parents(folder.provider.get(), name, parents);
        // Going through the info lookup resolves aliases first, so two spellings of one parent
        // collapse into a single entry.
        for (unsigned index = 0; index < count; ++index)
            append_unique(infos, _korvel_vfs_mime_database_get_info_locked(database, parents[index]));
    }
    // The general types come last to keep the order from specific to general. A "text/x-foo" whose
    // parent is "text/plain" in two folders yields "text/x-foo", "text/plain",
    // "application/octet-stream".
    if (g_str_has_prefix(name, "text/"))
        append_unique(infos, database->state.text_info);
    append_unique(infos, database->state.octet_stream_info);
    return infos;
}

// --- Files

// The type that the attribute "user.mime_type" names, when it holds more than two bytes.
static std::optional<std::string> attribute_type(int fd)
{
    static constexpr const char* attribute = "user.mime_type";
    // A size of zero asks just for the length. Failure gives -1, which the same comparison turns
    // into no answer.
    const ssize_t size = fgetxattr(fd, attribute, nullptr, 0);
    if (size <= 2)
        return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    // The attribute may change between the two calls. If it has grown past the buffer this call
    // fails, and if it has shrunk `read` holds the new length.
    const ssize_t read = fgetxattr(fd, attribute, value.data(), value.size());
    if (read <= 2)
        return std::nullopt;
    // Cuts the value at its first NUL byte, so a stored terminator does not become part of the
    // name.
    value.resize(strnlen(value.data(), static_cast<size_t>(read)));
    return value;
}

// The first bytes of a regular file, as many as the content rules can use; none when reading fails.
static std::optional<std::string> leading_bytes(int fd, gsize wanted)
{
    std::string bytes(wanted, '\0');
    size_t done = 0;
    // A single read may return less than asked for, so reading goes on until the buffer is full or
    // the file ends, which can come early if the file shrank after its size was taken.
    while (done < wanted) {
        const ssize_t got = read_some(fd, bytes.data() + done, wanted - done);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// What the file itself says: its attribute, its content or its execute bits. None when it says nothing.
static Info detect_from_file(KorvelVfsMimeDatabase* database, const char* path)
{
    // A FIFO or a device must not block the caller, and nothing is read from either.
    const Fd fd = Fd::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!fd)
        return nullptr;
    // The attribute settles the matter before content is considered, even when its name is refused
    // and the answer is octet-stream. It is read ahead of the regular-file test, so a directory
    // can carry one too.
    if (const std::optional<std::string> mime_type = attribute_type(fd.get())) {
        const Lock lock(database->state.lock);
        return _korvel_vfs_mime_database_get_info_locked(database, mime_type->c_str());
    }
    struct stat status {};
    if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    // Reads no more than the file holds or the rules look at: with an extent of 4096, a file of 10
    // bytes is read for 10 and one of a megabyte for 4096.
    const gsize wanted =
        std::min<guint64>(static_cast<guint64>(status.st_size), database->state.max_buffer_extents);
    const std::optional<std::string> bytes = leading_bytes(fd.get(), wanted);
    if (!bytes)
        return nullptr;
    // Taken only now, so that a slow disk does not hold up other threads' lookups.
    const Lock lock(database->state.lock);
    if (Info info =
            _korvel_vfs_mime_database_get_info_for_data_locked(database, bytes->data(), bytes->size()))
        return info;
    // Reached when the bytes match no rule and are not text; an executable script therefore stays
    // text. One execute bit, for owner, group or others, is enough.
    if (status.st_mode & 0111)
        return _korvel_vfs_mime_database_get_info_locked(database, "application/x-executable");
    return nullptr;
}

// "application/x-extension-EXT" for the text after the last dot, or for the whole name, lowered.
static Info made_up_type(KorvelVfsMimeDatabase* database, const char* name)
{
    // "Photo.XYZ" gives "application/x-extension-xyz" and "README" gives
    // "application/x-extension-readme". A trailing dot leaves no extension, so "notes." is used
    // whole. An extension with a character unfit for type names, such as ";", ends as
    // octet-stream.
    const char* dot = strrchr(name, '.');
    const char* extension = dot && dot[1] ? dot + 1 : name;
    const std::string mime_type = std::string(made_up_prefix) + take_string(g_utf8_strdown(extension, -1));
    const Lock lock(database->state.lock);
    return _korvel_vfs_mime_database_get_info_locked(database, mime_type.c_str());
}

// Decides by name without opening the file. The text after the last dot goes first, so "a.tar.gz"
// is asked as ".gz", and ".txt" answers for "CMakeLists.txt" before a literal entry could.
static Info detect_fast(KorvelVfsMimeDatabase* database, const char* name)
{
    auto& state = database->state;
    const Lock lock(state.lock);
    if (const char* dot = strrchr(name, '.')) {
        if (const auto cached = state.extension_cache.find(std::string_view(dot + 1));
            cached != state.extension_cache.end())
            return cached->second;
        if (Info info = _korvel_vfs_mime_database_get_info_for_name_locked(database, dot, true)) {
            // Only hits are stored. A failed extension must still fall through to the full name
            // lookup, whose answer can depend on the rest of the name.
            state.extension_cache.emplace(dot + 1, info);
            return info;
        }
    }
    Info info = _korvel_vfs_mime_database_get_info_for_name_locked(database, name, false);
    return info ? info : state.octet_stream_info;
}

// Tries the name, then the file itself, then a type made up from the extension. `name` may differ
// from the path's last part, for example when the caller has a display name; `path` is what gets
// opened.
Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_file_po(KorvelVfsMimeDatabase* database,
                                                                     const char* path, const char* name,
                                                                     bool fast)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(path != NULL && *path != '\0', nullptr);
    g_return_val_if_fail(name == NULL || g_utf8_validate(name, -1, NULL), nullptr);

    std::string display_name;
    if (!name) {
        // The display form is valid UTF-8 even when the file name is not, which the lowering and
        // suffix lookups rely on. `display_name` is declared outside the block because `name`
        // points into it until the end.
        display_name = take_string(g_filename_display_basename(path));
        name = display_name.c_str();
    }
    if (fast)
        return detect_fast(database, name);
    {
        // The block ends the lock before the steps below, which take it again themselves and would
        // otherwise deadlock.
        const Lock lock(database->state.lock);
        if (Info info = _korvel_vfs_mime_database_get_info_for_name_locked(database, name, false))
            return info;
    }
    if (Info info = detect_from_file(database, path))
        return info;
    return made_up_type(database, name);
}

Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_file(KorvelVfsMimeDatabase* database,
                                                                  const char* path, const char* name)
{
    return korvel_vfs_mime_database_get_info_for_file_po(database, path, name, false);
}

// --- The other public lookups

Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info(KorvelVfsMimeDatabase* database,
                                                         const char* mime_type)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(mime_type != NULL, nullptr);
    const Lock lock(database->state.lock);
    return _korvel_vfs_mime_database_get_info_locked(database, mime_type);
}

Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_data(KorvelVfsMimeDatabase* database,
                                                                  const void* data, gsize length)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(data != NULL || length == 0, nullptr);
    const Lock lock(database->state.lock);
    Info info = _korvel_vfs_mime_database_get_info_for_data_locked(database, data, length);
    // Here unrecognised bytes become octet-stream, whereas file detection goes on to the execute
    // bits and the extension.
    return info ? info : database->state.octet_stream_info;
}

// Shared by the two public name lookups. An unknown name gives octet-stream, so a null from those
// functions points to a rejected argument.
static Info lookup_name(KorvelVfsMimeDatabase* database, const char* name, bool suffix_only)
{
    const Lock lock(database->state.lock);
    Info info = _korvel_vfs_mime_database_get_info_for_name_locked(database, name, suffix_only);
    return info ? info : database->state.octet_stream_info;
}

Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_name(KorvelVfsMimeDatabase* database,
                                                                  const char* name)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(name != NULL, nullptr);
    g_return_val_if_fail(g_utf8_validate(name, -1, NULL), nullptr);
    // Expects a bare file name; a path is refused rather than cut down to its last part.
    g_return_val_if_fail(strchr(name, '/') == NULL, nullptr);
    g_return_val_if_fail(*name != '\0', nullptr);
    return lookup_name(database, name, false);
}

Ref<KorvelVfsMimeInfo> korvel_vfs_mime_database_get_info_for_suffix(KorvelVfsMimeDatabase* database,
                                                                    const char* name)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), nullptr);
    g_return_val_if_fail(name != NULL, nullptr);
    g_return_val_if_fail(g_utf8_validate(name, -1, NULL), nullptr);
    g_return_val_if_fail(strchr(name, '/') == NULL, nullptr);
    g_return_val_if_fail(*name != '\0', nullptr);
    return lookup_name(database, name, true);
}

std::vector<Ref<KorvelVfsMimeInfo>>
korvel_vfs_mime_database_get_infos_for_info(KorvelVfsMimeDatabase* database, KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_DATABASE(database), std::vector<Info>());
    g_return_val_if_fail(info != NULL, std::vector<Info>());
    const Lock lock(database->state.lock);
    return _korvel_vfs_mime_database_get_infos_for_info_locked(database, info);
}

// --- Life

static gboolean on_icon_theme_changed(GSignalInvocationHint*, guint, const GValue*, gpointer data)
{
    // An emission hook runs for every icon theme object that emits the signal, so no particular
    // theme needs to be tracked.
    auto* database = static_cast<KorvelVfsMimeDatabase*>(data);
    const Lock lock(database->state.lock);
    for (auto& [name, info] : database->state.infos)
        _korvel_vfs_mime_info_invalidate_icon_name(info.get());
    // Returning true keeps the hook installed; false would remove it after the first change.
    return true;
}

// The compiled cache, else the text files.
static Ref<KorvelVfsMimeProvider> open_provider(const std::string& folder)
{
    if (Ref<KorvelVfsMimeProvider> cache = korvel_vfs_mime_cache_new(folder.c_str()))
        return cache;
    return korvel_vfs_mime_legacy_new(folder.c_str());
}

static void read_folders(KorvelVfsMimeDatabase* database)
{
    auto& state = database->state;
    for (const std::string& data_folder : extra_resource_dirs(YOLM_RESOURCE_DATA)) {
        std::string folder = join_path(data_folder, "mime");
        // Opened before the path is moved into the list on the next line.
        Ref<KorvelVfsMimeProvider> provider = open_provider(folder);
        state.folders.push_back({std::move(folder), std::move(provider)});
    }
    for (const KorvelVfsMimeFolder& folder : state.folders) {
        if (!folder.provider)
            continue;
        // Collects each stop character once over all folders, because the suffix search cuts a
        // name into tails before it asks any of them.
        for (const char character : korvel_vfs_mime_provider_get_stop_characters(folder.provider.get())) {
            if (state.stop_characters.find(character) == std::string::npos)
                state.stop_characters += character;
        }
        // The largest need wins, so one read serves every provider: needs of 256 and 4096 give
        // 4096.
        state.max_buffer_extents = std::max(
            state.max_buffer_extents, korvel_vfs_mime_provider_get_max_buffer_extents(folder.provider.get()));
    }
}

static void finalize(GObject* object)
{
    auto& state = KORVEL_VFS_MIME_DATABASE(object)->state;
    // The hook holds a bare pointer to this object, so it has to go before the state it uses is
    // destroyed. The class reference is released after the signal lookup that depends on it.
    g_signal_remove_emission_hook(g_signal_lookup("changed", GTK_TYPE_ICON_THEME), state.icon_theme_hook);
    g_type_class_unref(state.icon_theme_class);
    finalize_instance<KorvelVfsMimeDatabase>(object);
}

static void korvel_vfs_mime_database_class_init(KorvelVfsMimeDatabaseClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
}

static void korvel_vfs_mime_database_init(KorvelVfsMimeDatabase* database)
{
    auto& state = database->state;
    // Octet-stream must come first, as it is what the info lookup returns for refused names. Both
    // types are made before the folders are read, so no provider can alias them to something else.
    state.octet_stream_info = _korvel_vfs_mime_database_get_info_locked(database, "application/octet-stream");
    state.text_info = _korvel_vfs_mime_database_get_info_locked(database, "text/plain");
    read_folders(database);
    // The signal exists only once its class does.
    state.icon_theme_class = g_type_class_ref(GTK_TYPE_ICON_THEME);
    // Installed last, so that a theme change finds the database fully set up.
    state.icon_theme_hook = g_signal_add_emission_hook(g_signal_lookup("changed", GTK_TYPE_ICON_THEME), 0,
                                                       on_icon_theme_changed, database, nullptr);
}

void _korvel_vfs_mime_init()
{
    g_return_if_fail(default_database == NULL);
    default_database = KORVEL_VFS_MIME_DATABASE(g_object_new(KORVEL_VFS_TYPE_MIME_DATABASE, nullptr));
}

void _korvel_vfs_mime_shutdown()
{
    g_return_if_fail(default_database != NULL);
    // The pointer is cleared before the reference is dropped, so it never refers to a database
    // being finalized. Callers that still hold a reference keep the object alive.
    g_object_unref(std::exchange(default_database, nullptr));
}

Ref<KorvelVfsMimeDatabase> korvel_vfs_mime_database_get_default()
{
    g_return_val_if_fail(default_database != NULL, nullptr);
    // The caller gets a reference of its own, which stays valid after shutdown.
    return retain(default_database);
}

#include "app/core/model/metafile.h"

#include "base/owned.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "util/resource.h"

#include <tdb.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>

// A record is a row of entries: the key's byte, the text, a zero byte, and zeros up to a multiple of 4 bytes.
// A record that is not a whole number of 4-byte words ending in a zero byte counts as absent.

struct KorvelMetafile {
    GObject parent;

    struct State {
        // None when the database could not be opened: then nothing is found and nothing is kept.
        Owned<TDB_CONTEXT, tdb_close> database;
    } state;
};

struct KorvelMetafileClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelMetafile, korvel_metafile, G_TYPE_OBJECT)

namespace {

// Holds the database's lock on one key, so that no other process changes the record between our reading
// and our writing it.
class ChainLock {
public:
    ChainLock(TDB_CONTEXT* database, TDB_DATA key)
        : database_(database), key_(key), locked_(tdb_chainlock(database, key) == 0)
    {}
    ChainLock(const ChainLock&) = delete;
    ~ChainLock()
    {
        if (locked_)
            tdb_chainunlock(database_, key_);
    }

private:
    TDB_CONTEXT* database_;
    TDB_DATA key_;
    bool locked_;
};

} // namespace

// Keys are built in a buffer of this size, their terminating zero byte included; a longer one is none.
static constexpr size_t key_buffer_size = 4102;

static void korvel_metafile_class_init(KorvelMetafileClass*) {}

static void korvel_metafile_init(KorvelMetafile* metafile)
{
    const std::optional<std::string> folder =
        yolm_resource_save_location(YOLM_RESOURCE_CACHE, "Korvel/", true);
    if (!folder) {
        g_warning("Failed to create the Korvel cache directory in %s",
                  yolm_resource_save_location(YOLM_RESOURCE_CACHE, "Korvel/", false).value_or("").c_str());
        return;
    }
    const std::string filename = join_path(*folder, "metafile.tdb");
    metafile->state.database.reset(tdb_open(filename.c_str(), 0, 0, O_CREAT | O_RDWR, 0600));
    if (!metafile->state.database)
        g_warning("Failed to open metafile database in %s: %s.", filename.c_str(), g_strerror(errno));
}

Ref<KorvelMetafile> korvel_metafile_get_default()
{
    static WeakRef<KorvelMetafile> instance;
    return shared_instance(
        instance, [] { return adopt(KORVEL_METAFILE(g_object_new(KORVEL_TYPE_METAFILE, nullptr))); });
}

static const char* key_suffix(KorvelMetafileScope scope)
{
    switch (scope) {
    case KORVEL_METAFILE_SCOPE_CHILDREN:
        return "/*/";
    case KORVEL_METAFILE_SCOPE_DESCENDANTS:
        return "/**/";
    default:
        return "";
    }
}

// The database key of a path's record in one scope: its local form, or its URI in the trash, and the
// scope's suffix. None when it is too long.
static std::optional<std::string> record_key(const KorvelVfsPath* path, KorvelMetafileScope scope)
{
    std::array<char, key_buffer_size> buffer;
    const ssize_t length = korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH
                               ? korvel_vfs_path_to_uri(path, buffer.data(), buffer.size(), nullptr)
                               : korvel_vfs_path_to_string(path, buffer.data(), buffer.size(), nullptr);
    if (length <= 0)
        return std::nullopt;
    std::string key(buffer.data(), length - 1);
    key += key_suffix(scope);
    if (key.size() >= key_buffer_size)
        return std::nullopt;
    return key;
}

static TDB_DATA as_data(std::string_view bytes)
{
    return {reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size()};
}

static bool is_valid_record(std::string_view record)
{
    return record.size() >= 4 && record.size() % 4 == 0 && record.back() == '\0';
}

// The record's bytes; empty when it is absent or not valid.
static std::string read_record(TDB_CONTEXT* database, const std::string& key)
{
    const TDB_DATA data = tdb_fetch(database, as_data(key));
    const Owned<unsigned char, std::free> owned(data.dptr);
    std::string record(reinterpret_cast<const char*>(data.dptr), data.dptr ? data.dsize : 0);
    return is_valid_record(record) ? record : std::string();
}

// The entries of a valid record, each with its padding: an entry ends with the first word whose last byte is
// zero.
static std::vector<std::string_view> entries_of(std::string_view record)
{
    std::vector<std::string_view> entries;
    size_t start = 0;
    for (size_t word = 0; word < record.size(); word += 4) {
        if (record[word + 3] == '\0') {
            entries.push_back(record.substr(start, word + 4 - start));
            start = word + 4;
        }
    }
    return entries;
}

static std::string entry_text(std::string_view entry)
{
    return std::string(entry.substr(1, entry.find('\0', 1) - 1));
}

static std::string make_entry(KorvelMetafileKey key, std::string_view value)
{
    std::string entry(1, static_cast<char>(key));
    entry += value;
    // At least the terminating zero byte.
    entry.resize((entry.size() / 4 + 1) * 4, '\0');
    return entry;
}

static std::optional<std::string> fetch_scope(KorvelMetafile* metafile, const KorvelVfsPath* path,
                                              KorvelMetafileKey key, KorvelMetafileScope scope)
{
    TDB_CONTEXT* database = metafile->state.database.get();
    const std::optional<std::string> record_name = record_key(path, scope);
    if (!database || !record_name)
        return std::nullopt;
    const std::string record = read_record(database, *record_name);
    for (std::string_view entry : entries_of(record)) {
        if (static_cast<guint8>(entry.front()) == key)
            return entry_text(entry);
    }
    return std::nullopt;
}

// The first value for descendants kept by `folder` or one of its ancestors.
static std::optional<std::string> fetch_for_descendants(KorvelMetafile* metafile, const KorvelVfsPath* folder,
                                                        KorvelMetafileKey key)
{
    if (key == KORVEL_METAFILE_KEY_EMBLEMS)
        return std::nullopt;
    for (; folder; folder = korvel_vfs_path_get_parent(folder)) {
        if (std::optional<std::string> value =
                fetch_scope(metafile, folder, key, KORVEL_METAFILE_SCOPE_DESCENDANTS))
            return value;
    }
    return std::nullopt;
}

// What `path` takes from its ancestors when it has no value of its own.
static std::optional<std::string> fetch_inherited(KorvelMetafile* metafile, const KorvelVfsPath* path,
                                                  KorvelMetafileKey key)
{
    const KorvelVfsPath* parent = korvel_vfs_path_get_parent(path);
    if (!parent || key == KORVEL_METAFILE_KEY_EMBLEMS)
        return std::nullopt;
    if (std::optional<std::string> value = fetch_scope(metafile, parent, key, KORVEL_METAFILE_SCOPE_CHILDREN))
        return value;
    return fetch_for_descendants(metafile, korvel_vfs_path_get_parent(parent), key);
}

std::optional<std::string> korvel_metafile_fetch(KorvelMetafile* metafile, KorvelVfsPath* path,
                                                 KorvelMetafileKey key, const char* default_value)
{
    g_return_val_if_fail(KORVEL_IS_METAFILE(metafile), optional_string(default_value));
    g_return_val_if_fail(path != NULL, optional_string(default_value));
    if (std::optional<std::string> value = fetch_scope(metafile, path, key, KORVEL_METAFILE_SCOPE_SELF))
        return value;
    if (std::optional<std::string> value = fetch_inherited(metafile, path, key))
        return value;
    return optional_string(default_value);
}

// What the paths that a record of `path` in `scope` covers would take from elsewhere without it.
static std::optional<std::string> fetch_underneath(KorvelMetafile* metafile, const KorvelVfsPath* path,
                                                   KorvelMetafileKey key, KorvelMetafileScope scope)
{
    if (scope == KORVEL_METAFILE_SCOPE_SELF)
        return fetch_inherited(metafile, path, key);
    return fetch_for_descendants(metafile, korvel_vfs_path_get_parent(path), key);
}

static void store_scope(KorvelMetafile* metafile, const KorvelVfsPath* path, KorvelMetafileKey key,
                        const char* value, const char* default_value, KorvelMetafileScope scope)
{
    TDB_CONTEXT* database = metafile->state.database.get();
    const std::optional<std::string> record_name = record_key(path, scope);
    if (!database || !record_name)
        return;

    // A default is dropped, so that the paths below follow later changes of their folders, unless dropping it
    // would let them inherit some other value.
    bool keep = !default_value || !g_str_equal(value, default_value);
    if (!keep) {
        const std::optional<std::string> underneath = fetch_underneath(metafile, path, key, scope);
        keep = underneath && *underneath != value;
    }

    const TDB_DATA name = as_data(*record_name);
    const ChainLock lock(database, name);
    const std::string old_record = read_record(database, *record_name);
    std::string record = keep ? make_entry(key, value) : std::string();
    for (std::string_view entry : entries_of(old_record)) {
        if (static_cast<guint8>(entry.front()) != key)
            record += entry;
    }
    if (record.empty())
        tdb_delete(database, name);
    else
        tdb_store(database, name, as_data(record), TDB_REPLACE);
}

void korvel_metafile_store(KorvelMetafile* metafile, KorvelVfsPath* path, KorvelMetafileKey key,
                           const char* value, const char* default_value, guint scopes)
{
    g_return_if_fail(KORVEL_IS_METAFILE(metafile));
    g_return_if_fail(path != NULL);
    g_return_if_fail(value != NULL);
    for (const KorvelMetafileScope scope :
         {KORVEL_METAFILE_SCOPE_SELF, KORVEL_METAFILE_SCOPE_CHILDREN, KORVEL_METAFILE_SCOPE_DESCENDANTS}) {
        if (scopes & scope)
            store_scope(metafile, path, key, value, default_value, scope);
    }
}

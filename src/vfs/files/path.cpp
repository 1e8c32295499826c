#include "vfs/files/path.h"

#include "base/error.h"
#include "base/i18n.h"
#include "base/text.h"
#include "vfs/files/utils.h"
#include "vfs/trash/trash.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

// One component. Its name follows the record, filled up with NUL bytes to whole words, so that two names
// of the same length compare as words.
struct KorvelVfsPath {
    std::atomic<guint> count;
    guint length;
    KorvelVfsPath* parent;
    KorvelVfsPathScheme scheme;
    // Written by listings on any thread while others read it.
    std::atomic<int> type_hint;

    char* name() { return reinterpret_cast<char*>(this + 1); }
    const char* name() const { return reinterpret_cast<const char*>(this + 1); }
};

static_assert(sizeof(KorvelVfsPath) % alignof(guint32) == 0);

static size_t padded_length(size_t length)
{
    return (length + 1 + 3) & ~size_t(3);
}

// The root, then every component of the home folder; and the trash root. Read-only while the layer is up.
static std::vector<KorvelVfsPath*> home_chain;
static KorvelVfsPath* trash_root = nullptr;

// A new record with one reference, which takes over the caller's reference to `parent`.
static KorvelVfsPath* new_record(KorvelVfsPath* parent, KorvelVfsPathScheme scheme, std::string_view name)
{
    const size_t padded = padded_length(name.size());
    void* memory = g_malloc(sizeof(KorvelVfsPath) + padded);
    auto* path = new (memory) KorvelVfsPath{{1}, guint(name.size()), parent, scheme, {0}};
    std::memcpy(path->name(), name.data(), name.size());
    std::memset(path->name() + name.size(), 0, padded - name.size());
    return path;
}

GType korvel_vfs_path_get_type()
{
    static const GType type = g_boxed_type_register_static(
        "KorvelVfsPath",
        [](gpointer path) -> gpointer { return korvel_vfs_path_ref(static_cast<KorvelVfsPath*>(path)); },
        [](gpointer path) { korvel_vfs_path_unref(static_cast<KorvelVfsPath*>(path)); });
    return type;
}

KorvelVfsPath* korvel_vfs_path_ref(KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, nullptr);
    path->count.fetch_add(1, std::memory_order_relaxed);
    return path;
}

void korvel_vfs_path_unref(KorvelVfsPath* path)
{
    while (path && path->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        KorvelVfsPath* parent = path->parent;
        path->~KorvelVfsPath();
        g_free(path);
        path = parent;
    }
}

static bool names_equal(const KorvelVfsPath* a, const KorvelVfsPath* b)
{
    return a->length == b->length && std::memcmp(a->name(), b->name(), padded_length(a->length)) == 0;
}

// The cached record below `parent` that is called `name`, if there is one.
static KorvelVfsPath* cached_child(const KorvelVfsPath* parent, std::string_view name)
{
    for (size_t index = 0; index + 1 < home_chain.size(); ++index) {
        if (home_chain[index] == parent) {
            KorvelVfsPath* child = home_chain[index + 1];
            return std::string_view(child->name(), child->length) == name ? child : nullptr;
        }
    }
    return nullptr;
}

static Ref<KorvelVfsPath> child_of(KorvelVfsPath* parent, std::string_view name)
{
    if (KorvelVfsPath* cached = cached_child(parent, name))
        return retain(cached);
    return adopt(new_record(korvel_vfs_path_ref(parent), parent->scheme, name));
}

Ref<KorvelVfsPath> korvel_vfs_path_relative(KorvelVfsPath* parent, const char* name)
{
    g_return_val_if_fail(parent != NULL, nullptr);
    g_return_val_if_fail(name != NULL, nullptr);
    g_return_val_if_fail(*name != '\0', nullptr);
    g_return_val_if_fail(strchr(name, '/') == NULL, nullptr);
    return child_of(parent, name);
}

// The non-empty pieces of a file name between its slashes.
static std::vector<std::string_view> components(std::string_view filename)
{
    std::vector<std::string_view> pieces;
    for (size_t start = 0; start < filename.size();) {
        const size_t end = std::min(filename.find('/', start), filename.size());
        if (end > start)
            pieces.push_back(filename.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

static Ref<KorvelVfsPath> build_below(KorvelVfsPath* base, std::span<const std::string_view> names)
{
    Ref<KorvelVfsPath> path = retain(base);
    for (std::string_view name : names)
        path = child_of(path.get(), name);
    return path;
}

// Under the root, the home folder's components are the cached ones.
static Ref<KorvelVfsPath> build_local(const std::string& filename)
{
    const std::vector<std::string_view> names = components(filename);
    size_t shared = 0;
    while (shared < names.size() && shared + 1 < home_chain.size() &&
           std::string_view(home_chain[shared + 1]->name(), home_chain[shared + 1]->length) == names[shared])
        ++shared;
    return build_below(home_chain[shared], std::span(names).subspan(shared));
}

static std::optional<std::string> filename_from_file_uri(const char* uri)
{
    gchar* filename = g_filename_from_uri(uri, nullptr, nullptr);
    if (!filename || *filename != '/') {
        g_free(filename);
        return std::nullopt;
    }
    return take_string(filename);
}

static Ref<KorvelVfsPath> parse_trash_uri(const char* identifier)
{
    const char* rest = identifier + strlen("trash:");
    while (*rest == '/')
        ++rest;
    if (*rest == '\0')
        return retain(trash_root);

    const std::optional<std::string> filename =
        filename_from_file_uri(("file:/" + std::string(rest)).c_str());
    if (!filename)
        return nullptr;
    // Trash items are not normalised, so "." and ".." could only lead out of the item.
    const std::vector<std::string_view> names = components(*filename);
    for (std::string_view name : names) {
        if (name == "." || name == "..")
            return nullptr;
    }
    return build_below(trash_root, names);
}

Ref<KorvelVfsPath> korvel_vfs_path_new(const char* identifier, GError** error)
{
    g_return_val_if_fail(identifier != NULL, nullptr);
    g_return_val_if_fail(!home_chain.empty(), nullptr);

    if (*identifier == '/')
        return build_local(korvel_vfs_canonicalize_filename(identifier));
    if (const std::optional<std::string> filename = filename_from_file_uri(identifier))
        return build_local(korvel_vfs_canonicalize_filename(filename->c_str()));
    if (g_str_has_prefix(identifier, "trash:")) {
        if (Ref<KorvelVfsPath> path = parse_trash_uri(identifier))
            return path;
    }
    g_set_error(error, G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI, _("The URI \"%s\" is invalid"), identifier);
    return nullptr;
}

Ref<KorvelVfsPath> korvel_vfs_path_get_for_root()
{
    g_return_val_if_fail(!home_chain.empty(), nullptr);
    return retain(home_chain.front());
}

Ref<KorvelVfsPath> korvel_vfs_path_get_for_home()
{
    g_return_val_if_fail(!home_chain.empty(), nullptr);
    return retain(home_chain.back());
}

Ref<KorvelVfsPath> korvel_vfs_path_get_for_trash()
{
    g_return_val_if_fail(trash_root != NULL, nullptr);
    return retain(trash_root);
}

const char* korvel_vfs_path_get_name(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, nullptr);
    return path->name();
}

KorvelVfsPath* korvel_vfs_path_get_parent(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, nullptr);
    return path->parent;
}

KorvelVfsPathScheme korvel_vfs_path_get_scheme(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, KORVEL_VFS_PATH_SCHEME_FILE);
    return path->scheme;
}

bool korvel_vfs_path_is_root(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, false);
    return path->parent == nullptr;
}

bool korvel_vfs_path_is_home(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, false);
    return !home_chain.empty() && path == home_chain.back();
}

std::string korvel_vfs_path_dup_display_name(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, "");
    return take_string(g_filename_display_name(path->name()));
}

void _korvel_vfs_path_set_type_hint(KorvelVfsPath* path, int type)
{
    path->type_hint.store(type, std::memory_order_relaxed);
}

int _korvel_vfs_path_get_type_hint(const KorvelVfsPath* path)
{
    return path->type_hint.load(std::memory_order_relaxed);
}

guint korvel_vfs_path_hash(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, 0);
    const char* name = path->name();
    guint hash = path->scheme + guint(gint(static_cast<signed char>(*name)));
    while (*++name)
        hash = hash * 31 + guint(gint(static_cast<signed char>(*name)));
    return hash;
}

bool korvel_vfs_path_equal(const KorvelVfsPath* a, const KorvelVfsPath* b)
{
    g_return_val_if_fail(a != NULL && b != NULL, false);
    if (a->scheme != b->scheme)
        return false;
    for (; a && b; a = a->parent, b = b->parent) {
        if (a == b)
            return true;
        if (!names_equal(a, b))
            return false;
    }
    return a == b;
}

bool korvel_vfs_path_is_ancestor(const KorvelVfsPath* path, const KorvelVfsPath* ancestor)
{
    g_return_val_if_fail(path != NULL, false);
    g_return_val_if_fail(ancestor != NULL, false);
    for (const KorvelVfsPath* above = path->parent; above; above = above->parent) {
        if (korvel_vfs_path_equal(above, ancestor))
            return true;
    }
    return false;
}

// The components below the root, from the top down.
static std::vector<const KorvelVfsPath*> chain_of(const KorvelVfsPath* path)
{
    std::vector<const KorvelVfsPath*> chain;
    for (; path->parent; path = path->parent)
        chain.push_back(path);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

static std::string local_form(const KorvelVfsPath* path)
{
    const std::vector<const KorvelVfsPath*> chain = chain_of(path);
    if (chain.empty())
        return "/";
    std::string form;
    for (const KorvelVfsPath* component : chain) {
        form += '/';
        form.append(component->name(), component->length);
    }
    return form;
}

// The characters that a URI shows as they are.
static constexpr std::array<bool, 256> uri_plain = [] {
    std::array<bool, 256> plain{};
    for (int c = 'a'; c <= 'z'; ++c)
        plain[c] = plain[c - 'a' + 'A'] = true;
    for (int c = '0'; c <= '9'; ++c)
        plain[c] = true;
    for (unsigned char c : std::string_view("!$&'()*+,-./:=@_~"))
        plain[c] = true;
    return plain;
}();

static std::string uri_form(const KorvelVfsPath* path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = path->scheme == KORVEL_VFS_PATH_SCHEME_TRASH ? "trash:///" : "file:///";
    const std::vector<const KorvelVfsPath*> chain = chain_of(path);
    for (const KorvelVfsPath* component : chain) {
        if (component != chain.front())
            uri += '/';
        for (unsigned char c : std::string_view(component->name(), component->length)) {
            if (uri_plain[c]) {
                uri += char(c);
            } else {
                uri += '%';
                uri += hex[c >> 4];
                uri += hex[c & 15];
            }
        }
    }
    return uri;
}

static ssize_t copy_to_buffer(const std::string& form, char* buffer, size_t bufsize, const char* too_long,
                              GError** error)
{
    if (form.size() + 1 > bufsize) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG, too_long);
        return -1;
    }
    std::memcpy(buffer, form.c_str(), form.size() + 1);
    return ssize_t(form.size() + 1);
}

ssize_t korvel_vfs_path_to_string(const KorvelVfsPath* path, char* buffer, size_t bufsize, GError** error)
{
    g_return_val_if_fail(path != NULL, -1);
    g_return_val_if_fail(buffer != NULL, -1);
    g_return_val_if_fail(bufsize > 0, -1);
    g_return_val_if_fail(error == NULL || *error == NULL, -1);
    return copy_to_buffer(local_form(path), buffer, bufsize, _("Path too long to fit into buffer"), error);
}

std::string korvel_vfs_path_dup_string(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, "");
    return local_form(path);
}

ssize_t korvel_vfs_path_to_uri(const KorvelVfsPath* path, char* buffer, size_t bufsize, GError** error)
{
    g_return_val_if_fail(path != NULL, -1);
    g_return_val_if_fail(buffer != NULL, -1);
    g_return_val_if_fail(error == NULL || *error == NULL, -1);
    return copy_to_buffer(uri_form(path), buffer, bufsize, _("URI too long to fit into buffer"), error);
}

std::string korvel_vfs_path_dup_uri(const KorvelVfsPath* path)
{
    g_return_val_if_fail(path != NULL, "");
    return uri_form(path);
}

Ref<KorvelVfsPath> _korvel_vfs_path_translate(KorvelVfsPath* path, KorvelVfsPathScheme scheme, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    if (path->scheme == scheme)
        return retain(path);
    if (path->scheme == KORVEL_VFS_PATH_SCHEME_TRASH) {
        const std::optional<std::string> local = _korvel_vfs_io_trash_path_resolve(path, error);
        return local ? korvel_vfs_path_new(local->c_str(), error) : nullptr;
    }
    _korvel_vfs_set_error_from_errno(error, EINVAL);
    return nullptr;
}

std::optional<std::string> _korvel_vfs_path_translate_dup_string(KorvelVfsPath* path,
                                                                 KorvelVfsPathScheme scheme, GError** error)
{
    g_return_val_if_fail(path != NULL, std::nullopt);
    if (path->scheme == KORVEL_VFS_PATH_SCHEME_FILE && scheme == KORVEL_VFS_PATH_SCHEME_FILE)
        return local_form(path);
    const Ref<KorvelVfsPath> translated = _korvel_vfs_path_translate(path, scheme, error);
    if (!translated)
        return std::nullopt;
    return local_form(translated.get());
}

std::string korvel_vfs_canonicalize_filename(const char* filename)
{
    g_return_val_if_fail(filename != NULL, "");

    const std::string_view text(filename);
    std::vector<std::string_view> kept;
    for (std::string_view name : components(text)) {
        if (name == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (name != ".") {
            kept.push_back(name);
        }
    }

    std::string result = text.starts_with('/') ? "/" : "";
    for (std::string_view name : kept) {
        if (!result.empty() && !result.ends_with('/'))
            result += '/';
        result += name;
    }
    if (text.ends_with('/') && !kept.empty())
        result += '/';
    return result;
}

void _korvel_vfs_path_init()
{
    g_return_if_fail(home_chain.empty());

    KorvelVfsPath* root = new_record(nullptr, KORVEL_VFS_PATH_SCHEME_FILE, "/");
    home_chain.push_back(root);
    const std::string home = korvel_vfs_canonicalize_filename(g_get_home_dir());
    for (std::string_view name : components(home)) {
        KorvelVfsPath* parent = home_chain.back();
        home_chain.push_back(new_record(korvel_vfs_path_ref(parent), KORVEL_VFS_PATH_SCHEME_FILE, name));
    }
    trash_root = new_record(nullptr, KORVEL_VFS_PATH_SCHEME_TRASH, "/");
}

void _korvel_vfs_path_shutdown()
{
    // A record that someone still holds stays valid; it merely stops being the shared one.
    for (KorvelVfsPath* path : home_chain)
        korvel_vfs_path_unref(path);
    home_chain.clear();
    korvel_vfs_path_unref(std::exchange(trash_root, nullptr));
}

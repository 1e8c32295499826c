// The name of a file everywhere in the program: an immutable chain of name components, each holding a
// reference to its parent, either on the local file system or in the trash.
//
// Paths are counted atomically and may be made, shared and dropped on any thread. Apart from the type hint
// a path never changes. The home folder, its ancestors and the root are shared records that live from
// _korvel_vfs_path_init() to _korvel_vfs_path_shutdown(); every other record is made anew.
#pragma once

#include "base/ref.h"

#include <glib-object.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum KorvelVfsPathScheme : guint {
    KORVEL_VFS_PATH_SCHEME_FILE = 0,
    KORVEL_VFS_PATH_SCHEME_TRASH = 0x40000000,
};

struct KorvelVfsPath;

// The longest local form that the file-system layer accepts, without its NUL.
inline constexpr size_t KORVEL_VFS_PATH_MAX = 4096;

#define KORVEL_VFS_TYPE_PATH (korvel_vfs_path_get_type())
GType korvel_vfs_path_get_type();

KorvelVfsPath* korvel_vfs_path_ref(KorvelVfsPath* path);
void korvel_vfs_path_unref(KorvelVfsPath* path);

template <>
struct RefTraits<KorvelVfsPath> {
    static void ref(KorvelVfsPath* path) { korvel_vfs_path_ref(path); }
    static void unref(KorvelVfsPath* path) { korvel_vfs_path_unref(path); }
};

// An absolute path (normalised), a "file:" URI or a "trash:" URI. None with the error set when it is
// neither.
Ref<KorvelVfsPath> korvel_vfs_path_new(const char* identifier, GError** error);
// The child called `name`, which holds no "/".
Ref<KorvelVfsPath> korvel_vfs_path_relative(KorvelVfsPath* parent, const char* name);

Ref<KorvelVfsPath> korvel_vfs_path_get_for_root();
Ref<KorvelVfsPath> korvel_vfs_path_get_for_home();
Ref<KorvelVfsPath> korvel_vfs_path_get_for_trash();

// The bytes of the last component, in the file-name encoding. A root's name is "/".
const char* korvel_vfs_path_get_name(const KorvelVfsPath* path);
// Borrowed; none for a root.
KorvelVfsPath* korvel_vfs_path_get_parent(const KorvelVfsPath* path);
KorvelVfsPathScheme korvel_vfs_path_get_scheme(const KorvelVfsPath* path);
bool korvel_vfs_path_is_root(const KorvelVfsPath* path);
bool korvel_vfs_path_is_home(const KorvelVfsPath* path);
// The last component as UTF-8 for showing.
std::string korvel_vfs_path_dup_display_name(const KorvelVfsPath* path);

// What a folder listing last saw this file as: a directory-entry type, 0 for nothing.
void _korvel_vfs_path_set_type_hint(KorvelVfsPath* path, int type);
int _korvel_vfs_path_get_type_hint(const KorvelVfsPath* path);

// Only the last component is hashed.
guint korvel_vfs_path_hash(const KorvelVfsPath* path);
bool korvel_vfs_path_equal(const KorvelVfsPath* a, const KorvelVfsPath* b);
// Whether `ancestor` is one of the proper ancestors of `path`.
bool korvel_vfs_path_is_ancestor(const KorvelVfsPath* path, const KorvelVfsPath* ancestor);

// For containers keyed by path, which may be looked up with either kind of pointer.
struct KorvelVfsPathHash {
    using is_transparent = void;
    size_t operator()(const KorvelVfsPath* path) const { return korvel_vfs_path_hash(path); }
    size_t operator()(const Ref<KorvelVfsPath>& path) const { return korvel_vfs_path_hash(path.get()); }
};
struct KorvelVfsPathEqual {
    using is_transparent = void;
    static const KorvelVfsPath* raw(const KorvelVfsPath* path) { return path; }
    static const KorvelVfsPath* raw(const Ref<KorvelVfsPath>& path) { return path.get(); }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        return korvel_vfs_path_equal(raw(a), raw(b));
    }
};

// The local form ("/" and the names below the root; a trash path's relative to the trash root) into a
// buffer of `bufsize` bytes. Returns the bytes written with the NUL, or -1 with the error set.
ssize_t korvel_vfs_path_to_string(const KorvelVfsPath* path, char* buffer, size_t bufsize, GError** error);
std::string korvel_vfs_path_dup_string(const KorvelVfsPath* path);
// The same for the URI, "file:///…" or "trash:///…".
ssize_t korvel_vfs_path_to_uri(const KorvelVfsPath* path, char* buffer, size_t bufsize, GError** error);
std::string korvel_vfs_path_dup_uri(const KorvelVfsPath* path);

// The path in another scheme. Only a trash item has a local path as well, and that comes from the trash.
Ref<KorvelVfsPath> _korvel_vfs_path_translate(KorvelVfsPath* path, KorvelVfsPathScheme scheme,
                                              GError** error);
std::optional<std::string> _korvel_vfs_path_translate_dup_string(KorvelVfsPath* path,
                                                                 KorvelVfsPathScheme scheme, GError** error);

// Without repeated slashes and "." and ".." components; a trailing slash stays.
std::string korvel_vfs_canonicalize_filename(const char* filename);

// The shared records. Called while no other thread of the layer runs.
void _korvel_vfs_path_init();
void _korvel_vfs_path_shutdown();

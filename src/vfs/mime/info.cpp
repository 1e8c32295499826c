/*
 * Builds the record of a MIME type as one block holding the counters and the name, and works out
 * the two costly answers, description and icon name, only when first asked. Each answer is cached
 * in an atomic pointer that refers either to heap memory or to text that must not be freed, so the
 * release paths tell the two apart by address. The description is published once and stays until
 * the record dies, while the icon name can be dropped and looked up again.
 */
#include "vfs/mime/info.h"

#include "base/i18n.h"
#include "base/text.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/parser.h"
#include "widgets/icon_names.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

struct KorvelVfsMimeInfo {
    std::atomic<int> ref_count;
    // Either owned or the record's own name.
    std::atomic<const char*> comment;
    // Either owned or one of the fixed names below.
    std::atomic<const char*> icon_name;
    // The record and its name are one allocation.
    char name[];
};

namespace {

// Ties the part of the name after "inode/" to an icon, so "inode/fifo" leads to "gnome-fs-fifo".
struct InodeIcon {
    std::string_view subtype;
    const char* icon_name;
};

} // namespace

static constexpr InodeIcon inode_icons[] = {
    {"blockdevice", "gnome-fs-blockdev"}, {"chardevice", "gnome-fs-chardev"},
    {"directory", "gnome-fs-directory"},  {"fifo", "gnome-fs-fifo"},
    {"socket", "gnome-fs-socket"},
};

static constexpr const char* generic_icons[] = {
    "audio-x-generic",   "font-x-generic", "image-x-generic",
    "package-x-generic", "text-x-generic", "video-x-generic",
};

static constexpr const char* regular_icon = "gnome-fs-regular";
static constexpr const char* octet_stream_icon = "gnome-mime-application-octet-stream";

// Compares addresses, not text: a heap copy that spells one of these names does not count as fixed
// and is still freed.
static bool is_fixed_icon_name(const char* name)
{
    for (const InodeIcon& icon : inode_icons) {
        if (name == icon.icon_name)
            return true;
    }
    for (const char* generic : generic_icons) {
        if (name == generic)
            return true;
    }
    return name == regular_icon || name == octet_stream_icon;
}

// A description that fell back to the type's name points into the record itself, so freeing it
// would corrupt the block.
static void free_comment(const KorvelVfsMimeInfo* info, const char* comment)
{
    if (comment != info->name)
        g_free(const_cast<char*>(comment));
}

static void free_icon_name(const char* icon_name)
{
    if (icon_name && !is_fixed_icon_name(icon_name))
        g_free(const_cast<char*>(icon_name));
}

Ref<KorvelVfsMimeInfo> korvel_vfs_mime_info_new(const char* name, gssize length)
{
    g_return_val_if_fail(name != NULL, nullptr);

    // With a length given, `name` need not end in NUL, but that many bytes must be readable.
    const size_t size = length < 0 ? strlen(name) : static_cast<size_t>(length);
    // The extra byte is for the terminating NUL: "text/plain" takes 10 + 1 bytes after the fixed
    // members.
    void* memory = g_malloc(sizeof(KorvelVfsMimeInfo) + size + 1);
    auto* info = new (memory) KorvelVfsMimeInfo{1, nullptr, nullptr};
    memcpy(info->name, name, size);
    info->name[size] = '\0';
    return adopt(info);
}

KorvelVfsMimeInfo* korvel_vfs_mime_info_ref(KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(info != NULL, nullptr);
    // Relaxed order is enough, because the caller already holds a reference and the record cannot
    // vanish meanwhile.
    info->ref_count.fetch_add(1, std::memory_order_relaxed);
    return info;
}

void korvel_vfs_mime_info_unref(KorvelVfsMimeInfo* info)
{
    // Only the thread that takes the count from 1 to 0 goes on. The acquire and release order
    // makes what other threads wrote to the record visible before it is torn down.
    if (!info || info->ref_count.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (const char* comment = info->comment.load())
        free_comment(info, comment);
    free_icon_name(info->icon_name.load());
    info->~KorvelVfsMimeInfo();
    g_free(info);
}

GType korvel_vfs_mime_info_get_type()
{
    // The local static registers the boxed type once even when several threads get here first;
    // GLib refuses a second registration of the same name.
    static const GType type = g_boxed_type_register_static(
        "KorvelVfsMimeInfo",
        [](gpointer info) -> gpointer {
            return korvel_vfs_mime_info_ref(static_cast<KorvelVfsMimeInfo*>(info));
        },
        [](gpointer info) { korvel_vfs_mime_info_unref(static_cast<KorvelVfsMimeInfo*>(info)); });
    return type;
}

const char* korvel_vfs_mime_info_get_name(const KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(info != NULL, nullptr);
    return info->name;
}

std::string korvel_vfs_mime_info_get_media(const KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(info != NULL, std::string());
    const std::string_view name = info->name;
    // Without a slash, find() gives npos and substr() then takes the whole name.
    return std::string(name.substr(0, name.find('/')));
}

std::string korvel_vfs_mime_info_get_subtype(const KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(info != NULL, std::string());
    const std::string_view name = info->name;
    const size_t slash = name.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(slash + 1));
}

// The types' XML files are named in lower case, whatever the case of the type's name.
static std::optional<std::string> find_description(const char* name)
{
    if (auto path = extra_resource_lookup(YOLM_RESOURCE_DATA, strprintf("mime/%s.xml", name).c_str()))
        return path;
    const std::string lowered = take_string(g_utf8_strdown(name, -1));
    if (lowered == name)
        return std::nullopt;
    return extra_resource_lookup(YOLM_RESOURCE_DATA, strprintf("mime/%s.xml", lowered.c_str()).c_str());
}

// Tries the XML description, then the extension of a made-up type, then the bare name.
// "application/x-extension-foo" gives "foo document" in English. The first two results are heap
// memory and the last is not, which free_comment() sorts out.
static const char* compute_comment(KorvelVfsMimeInfo* info)
{
    if (const std::optional<std::string> path = find_description(info->name)) {
        if (std::optional<std::string> comment = _korvel_vfs_mime_parser_load_comment(path->c_str(), nullptr))
            return g_strdup(comment->c_str());
    }
    static constexpr std::string_view made_up = "application/x-extension-";
    if (std::string_view(info->name).starts_with(made_up))
        return g_strdup_printf(_("%s document"), info->name + made_up.size());
    return info->name;
}

const char* korvel_vfs_mime_info_get_comment(KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(info != NULL, nullptr);
    if (const char* comment = info->comment.load(std::memory_order_acquire))
        return comment;
    // Two threads may both work it out; the first to store it wins.
    const char* computed = compute_comment(info);
    // When the exchange fails, `expected` receives the winner's pointer. The loser frees its own
    // text, and since a stored description is never replaced, the returned pointer lasts as long
    // as the record.
    const char* expected = nullptr;
    if (info->comment.compare_exchange_strong(expected, computed, std::memory_order_acq_rel))
        return computed;
    free_comment(info, computed);
    return expected;
}

static const char* fixed_generic_name(const std::string& name)
{
    for (const char* generic : generic_icons) {
        if (name == generic)
            return generic;
    }
    return nullptr;
}

// A subtype that is not in the table, or whose icon the theme lacks, gets the octet-stream icon
// without asking the theme about that one.
static const char* inode_icon_name(GtkIconTheme* theme, std::string_view subtype)
{
    for (const InodeIcon& icon : inode_icons) {
        if (icon.subtype == subtype && vek_icon_theme_has_icon(theme, icon.icon_name))
            return icon.icon_name;
    }
    return octet_stream_icon;
}

// For "image/png" the names tried are "image-png", "image-x-generic", "gnome-mime-image-png" and
// "gnome-mime-image". The first that the theme has wins.
static const char* media_icon_name(GtkIconTheme* theme, const std::string& media, const std::string& subtype)
{
    const std::string candidates[] = {
        media + "-" + subtype,
        media + "-x-generic",
        "gnome-mime-" + media + "-" + subtype,
        "gnome-mime-" + media,
    };
    for (const std::string& candidate : candidates) {
        if (!vek_icon_theme_has_icon(theme, candidate.c_str()))
            continue;
        // A generic name is returned from the table, which spares a copy for each record that
        // shares it.
        if (const char* fixed = fixed_generic_name(candidate))
            return fixed;
        return g_strdup(candidate.c_str());
    }
    return vek_icon_theme_has_icon(theme, regular_icon) ? regular_icon : octet_stream_icon;
}

const char* korvel_vfs_mime_info_lookup_icon_name(KorvelVfsMimeInfo* info, GtkIconTheme* icon_theme)
{
    g_return_val_if_fail(info != NULL, nullptr);
    g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);

    if (const char* icon_name = info->icon_name.load(std::memory_order_acquire))
        return icon_name;
    const std::string media = korvel_vfs_mime_info_get_media(info);
    const std::string subtype = korvel_vfs_mime_info_get_subtype(info);
    const char* found =
        media == "inode" ? inode_icon_name(icon_theme, subtype) : media_icon_name(icon_theme, media, subtype);
    // A plain store does not free what it overwrites, so this relies on one thread doing the
    // lookups. The stored name then answers for whatever theme is passed, until it is invalidated.
    info->icon_name.store(found, std::memory_order_release);
    return found;
}

// May free the text, so a pointer from an earlier lookup must not be used after this call.
void _korvel_vfs_mime_info_invalidate_icon_name(KorvelVfsMimeInfo* info)
{
    g_return_if_fail(info != NULL);
    free_icon_name(info->icon_name.exchange(nullptr));
}

guint korvel_vfs_mime_info_hash(const KorvelVfsMimeInfo* info)
{
    g_return_val_if_fail(info != NULL, 0);
    const char* byte = info->name;
    // Bytes are taken as signed, so those from 0x80 up are sign-extended, and the sum wraps at 32
    // bits. "ab" gives 97 * 31 + 98 = 3105, and an empty name gives 0.
    guint32 hash = static_cast<signed char>(*byte);
    if (*byte) {
        while (*++byte)
            hash = hash * 31 + static_cast<guint32>(static_cast<signed char>(*byte));
    }
    return hash;
}

bool korvel_vfs_mime_info_equal(const KorvelVfsMimeInfo* a, const KorvelVfsMimeInfo* b)
{
    g_return_val_if_fail(a != NULL, false);
    g_return_val_if_fail(b != NULL, false);
    // The name is compared too, so that separate records of the same type are equal, in keeping
    // with the hash, which uses the name alone.
    return a == b || g_str_equal(a->name, b->name);
}

void korvel_vfs_mime_info_list_free(GList* list)
{
    // An empty list is a null pointer, which is accepted, and so are null elements.
    g_list_free_full(
        list, [](gpointer info) { korvel_vfs_mime_info_unref(static_cast<KorvelVfsMimeInfo*>(info)); });
}

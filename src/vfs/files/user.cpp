#include "vfs/files/user.h"

#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr guint flush_interval_ms = 10 * 60 * 1000;
constexpr int flush_priority = 300;
constexpr int max_supplementary_groups = 65536;

} // namespace

struct KorvelVfsGroup {
    GObject parent;

    struct State {
        gid_t id = 0;
        std::optional<std::string> name;
    } state;
};

struct KorvelVfsGroupClass {
    GObjectClass parent;
};

struct KorvelVfsUser {
    GObject parent;

    struct State {
        uid_t id = 0;
        // Set by loading, which fills the three below.
        std::optional<std::string> name;
        std::optional<std::string> real_name;
        Ref<KorvelVfsGroup> primary_group;
        std::optional<std::vector<Ref<KorvelVfsGroup>>> groups;
    } state;
};

struct KorvelVfsUserClass {
    GObjectClass parent;
};

struct KorvelVfsUserManager {
    GObject parent;

    struct State {
        std::unordered_map<gid_t, Ref<KorvelVfsGroup>> groups;
        std::unordered_map<uid_t, Ref<KorvelVfsUser>> users;
        Source flush_timer;
    } state;
};

struct KorvelVfsUserManagerClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelVfsGroup, korvel_vfs_group, G_TYPE_OBJECT)
DEFINE_TYPE(KorvelVfsUser, korvel_vfs_user, G_TYPE_OBJECT)
DEFINE_TYPE(KorvelVfsUserManager, korvel_vfs_user_manager, G_TYPE_OBJECT)

static uid_t effective_user = 0;

static void korvel_vfs_group_class_init(KorvelVfsGroupClass*) {}
static void korvel_vfs_group_init(KorvelVfsGroup*) {}

static void korvel_vfs_user_class_init(KorvelVfsUserClass*)
{
    effective_user = geteuid();
}

static void korvel_vfs_user_init(KorvelVfsUser*) {}

static void korvel_vfs_user_manager_class_init(KorvelVfsUserManagerClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = [](GObject* object) {
        endpwent();
        endgrent();
        finalize_instance<KorvelVfsUserManager>(object);
    };
}

static void korvel_vfs_user_manager_init(KorvelVfsUserManager* manager)
{
    manager->state.flush_timer = Source::timeout(
        flush_interval_ms,
        [manager] {
            _korvel_vfs_user_manager_flush(manager);
            return true;
        },
        flush_priority);
}

// The reentrant lookups want a buffer that is large enough, and say so when it is not.
template <typename Entry, typename Key, typename Lookup>
static std::optional<Entry> look_up(Key key, Lookup lookup, std::string& buffer)
{
    Entry entry;
    Entry* found = nullptr;
    buffer.resize(16384);
    while (lookup(key, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found ? std::optional<Entry>(entry) : std::nullopt;
}

gid_t korvel_vfs_group_get_id(KorvelVfsGroup* group)
{
    g_return_val_if_fail(KORVEL_VFS_IS_GROUP(group), 0);
    return group->state.id;
}

const char* korvel_vfs_group_get_name(KorvelVfsGroup* group)
{
    g_return_val_if_fail(KORVEL_VFS_IS_GROUP(group), nullptr);
    auto& state = group->state;
    if (!state.name) {
        std::string buffer;
        const std::optional<struct group> entry = look_up<struct group>(state.id, getgrgid_r, buffer);
        state.name = entry ? std::string(entry->gr_name) : strprintf("%u", state.id);
    }
    return state.name->c_str();
}

std::optional<std::string> _korvel_vfs_user_real_name(const char* gecos, const std::string& login)
{
    std::string_view field(gecos ? gecos : "");
    field = field.substr(0, field.find(','));
    if (field.empty())
        return std::nullopt;

    std::string capitalised = login;
    if (!capitalised.empty())
        capitalised[0] = g_ascii_toupper(capitalised[0]);
    std::string name;
    for (char c : field)
        name += c == '&' ? capitalised : std::string(1, c);
    return name;
}

void korvel_vfs_user_load(KorvelVfsUser* user)
{
    g_return_if_fail(KORVEL_VFS_IS_USER(user));
    auto& state = user->state;
    g_return_if_fail(!state.name);

    std::string buffer;
    const std::optional<passwd> entry = look_up<passwd>(state.id, getpwuid_r, buffer);
    if (!entry) {
        state.name = strprintf("%u", state.id);
        return;
    }
    state.name = entry->pw_name;
    state.real_name = _korvel_vfs_user_real_name(entry->pw_gecos, *state.name);
    const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    state.primary_group = korvel_vfs_user_manager_get_group_by_id(manager.get(), entry->pw_gid);
}

uid_t korvel_vfs_user_get_id(KorvelVfsUser* user)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER(user), 0);
    return user->state.id;
}

bool korvel_vfs_user_is_me(KorvelVfsUser* user)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER(user), false);
    return user->state.id == effective_user;
}

static void ensure_loaded(KorvelVfsUser* user)
{
    if (!user->state.name)
        korvel_vfs_user_load(user);
}

const char* korvel_vfs_user_get_name(KorvelVfsUser* user)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER(user), nullptr);
    ensure_loaded(user);
    return user->state.name->c_str();
}

const char* korvel_vfs_user_get_real_name(KorvelVfsUser* user)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER(user), nullptr);
    ensure_loaded(user);
    return c_str_or_null(user->state.real_name);
}

KorvelVfsGroup* korvel_vfs_user_get_primary_group(KorvelVfsUser* user)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER(user), nullptr);
    ensure_loaded(user);
    return user->state.primary_group.get();
}

static std::vector<Ref<KorvelVfsGroup>> load_groups(KorvelVfsUser* user)
{
    std::vector<Ref<KorvelVfsGroup>> groups;
    KorvelVfsGroup* primary = korvel_vfs_user_get_primary_group(user);
    if (primary)
        groups.push_back(retain(primary));
    if (!korvel_vfs_user_is_me(user))
        return groups;

    std::vector<gid_t> ids(std::clamp(getgroups(0, nullptr), 0, max_supplementary_groups));
    // Asked for none, the call tells how many there are instead.
    const int count = ids.empty() ? 0 : getgroups(int(ids.size()), ids.data());
    const Ref<KorvelVfsUserManager> manager = korvel_vfs_user_manager_get_default();
    for (int index = 0; index < count; ++index) {
        Ref<KorvelVfsGroup> group = korvel_vfs_user_manager_get_group_by_id(manager.get(), ids[index]);
        if (std::ranges::find(groups, group) == groups.end())
            groups.push_back(std::move(group));
    }
    return groups;
}

std::span<const Ref<KorvelVfsGroup>> korvel_vfs_user_get_groups(KorvelVfsUser* user)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER(user), std::span<const Ref<KorvelVfsGroup>>());
    if (!user->state.groups)
        user->state.groups = load_groups(user);
    return *user->state.groups;
}

Ref<KorvelVfsUserManager> korvel_vfs_user_manager_get_default()
{
    static WeakRef<KorvelVfsUserManager> shared;
    return shared_instance(shared, [] {
        return adopt(KORVEL_VFS_USER_MANAGER(g_object_new(KORVEL_VFS_TYPE_USER_MANAGER, nullptr)));
    });
}

Ref<KorvelVfsUser> korvel_vfs_user_manager_get_user_by_id(KorvelVfsUserManager* manager, uid_t id)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER_MANAGER(manager), nullptr);
    Ref<KorvelVfsUser>& user = manager->state.users[id];
    if (!user) {
        user = adopt(KORVEL_VFS_USER(g_object_new(KORVEL_VFS_TYPE_USER, nullptr)));
        user->state.id = id;
    }
    return user;
}

Ref<KorvelVfsGroup> korvel_vfs_user_manager_get_group_by_id(KorvelVfsUserManager* manager, gid_t id)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER_MANAGER(manager), nullptr);
    Ref<KorvelVfsGroup>& group = manager->state.groups[id];
    if (!group) {
        group = adopt(KORVEL_VFS_GROUP(g_object_new(KORVEL_VFS_TYPE_GROUP, nullptr)));
        group->state.id = id;
    }
    return group;
}

std::vector<Ref<KorvelVfsGroup>> korvel_vfs_user_manager_get_all_groups(KorvelVfsUserManager* manager)
{
    g_return_val_if_fail(KORVEL_VFS_IS_USER_MANAGER(manager), std::vector<Ref<KorvelVfsGroup>>());
    std::vector<Ref<KorvelVfsGroup>> groups;
    setgrent();
    while (const struct group* entry = getgrent())
        groups.push_back(korvel_vfs_user_manager_get_group_by_id(manager, entry->gr_gid));
    endgrent();
    return groups;
}

void _korvel_vfs_user_manager_flush(KorvelVfsUserManager* manager)
{
    g_return_if_fail(KORVEL_VFS_IS_USER_MANAGER(manager));
    auto& state = manager->state;
    if (state.users.empty() && state.groups.empty())
        return;
    // The objects go after the tables are empty, so that their finalizers find a consistent manager.
    auto users = std::move(state.users);
    auto groups = std::move(state.groups);
    state.users.clear();
    state.groups.clear();
    endpwent();
    endgrent();
}

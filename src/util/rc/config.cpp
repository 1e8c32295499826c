// The back end that reads the user's copy of a resource over the system's copies.

#include "base/text.h"
#include "util/folders.h"
#include "util/rc/simple.h"

#include <cstring>

namespace {

// Lays several files over one another: members_ holds the user's file first, then the system's in
// search order. Reads go through the members until one answers, while writes, deletions, the dirty
// flag and flush concern the user's file alone. Deleting a key or group therefore uncovers the
// system's entry instead of hiding it.
class YolmRcConfig final : public YolmRc {
public:
    YolmRcConfig(YolmResourceType type, const char* resource, bool readonly);

    const char* locale() const override { return nullptr; }
    bool is_readonly() const override { return user().is_readonly(); }
    bool is_dirty() const override { return user().is_dirty(); }
    bool flush() override;
    void rollback() override { user().rollback(); }

    std::vector<std::string> groups() const override;
    std::optional<std::vector<std::string>> entries(const char* group) const override;
    void delete_group(const char* group) override { user().delete_group(group); }
    const char* group() const override { return user().group(); }
    void set_group(const char* group) override;

    const char* read_entry(const char* key, bool translated) const override;
    void write_entry(const char* key, const char* value) override { user().write_entry(key, value); }
    void delete_entry(const char* key) override { user().delete_entry(key); }

private:
    YolmRcSimple& user() const { return *members_.front(); }

    // The user's copy first, whether or not its file exists.
    std::vector<std::unique_ptr<YolmRcSimple>> members_;
};

bool parse_member(YolmRcSimple& member)
{
    const bool parsed = member.parse();
    if (!parsed)
        g_critical("Failed to parse file %s, ignoring.", member.filename().c_str());
    return parsed;
}

YolmRcConfig::YolmRcConfig(YolmResourceType type, const char* resource, bool readonly)
{
    // Pushed first because user() is the front member. The dereference relies on a valid type,
    // since with nothing to create only an invalid one leaves the location empty.
    members_.push_back(
        std::make_unique<YolmRcSimple>(*yolm_resource_save_location(type, resource, false), readonly));
    for (const std::string& path : yolm_resource_lookup_all(type, resource)) {
        // The lookup also finds the user's file if it exists, which is then parsed in place and
        // not added twice. It stays a member even when parsing fails, whereas a system file that
        // fails is dropped.
        if (path == user().filename())
            parse_member(user());
        else if (auto member = std::make_unique<YolmRcSimple>(path, true); parse_member(*member))
            members_.push_back(std::move(member));
    }
}

bool YolmRcConfig::flush()
{
    // Failure to make the folder is only logged; the write is still tried and decides the result.
    const std::string folder = path_dirname(user().filename());
    if (!yolm_mkdirhier(folder.c_str(), 0700, nullptr)) {
        g_critical("Unable to create base directory %s. Saving to file %s is likely to fail.", folder.c_str(),
                   user().filename().c_str());
    }
    return user().flush();
}

std::vector<std::string> YolmRcConfig::groups() const
{
    std::vector<std::string> names;
    for (const auto& member : members_)
        append_unique(names, member->groups());
    return names;
}

std::optional<std::vector<std::string>> YolmRcConfig::entries(const char* group) const
{
    std::optional<std::vector<std::string>> keys;
    for (const auto& member : members_) {
        // The list comes into being with the first member that knows the group. No list means that
        // no member has the group, an empty one that the group holds no keys.
        if (const auto member_keys = member->entries(group))
            append_unique(keys ? *keys : keys.emplace(), *member_keys);
    }
    return keys;
}

void YolmRcConfig::set_group(const char* group)
{
    // Every member has to switch, or read_entry would look in different groups.
    for (const auto& member : members_)
        member->set_group(group);
}

const char* YolmRcConfig::read_entry(const char* key, bool translated) const
{
    // The order of members counts before the language: a plain value in the user's file wins over
    // a translation in a system file.
    for (const auto& member : members_) {
        if (const char* value = member->read_entry(key, translated))
            return value;
    }
    return nullptr;
}

} // namespace

RcHandle yolm_rc_config_open(YolmResourceType type, const char* resource, bool readonly)
{
    g_return_val_if_fail(TYPE_VALID(type), nullptr);
    g_return_val_if_fail(resource != NULL, nullptr);
    g_return_val_if_fail(strlen(resource) > 0, nullptr);
    g_return_val_if_fail(resource[strlen(resource) - 1] != '/', nullptr);
    return RcHandle(new YolmRcConfig(type, resource, readonly));
}

#include "vfs/programs/cleaner.h"

#include "base/error.h"
#include "base/owned.h"
#include "base/replace_file.h"
#include "base/text.h"
#include "util/rc.h"
#include "util/rc/ordered_map.h"
#include "util/resource.h"
#include "vfs/programs/application.h"
#include "vfs/programs/desktop_list.h"
#include "vfs/programs/exec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <regex.h>
#include <unistd.h>

static constexpr size_t max_line = 2047;
static constexpr const char* launcher_pattern = "^.*-usercreated(-[0-9]+)?\\.desktop$";

#define REPORT(format, ...) g_printerr("korvel-vfs-mime-cleaner: " format "\n" __VA_OPT__(, ) __VA_ARGS__)

namespace {

// What the look at the launchers decided.
struct Plan {
    // Launchers whose program is gone, or that have no command.
    std::unordered_set<std::string> doomed;
    // Merged launchers, by the one that took them in.
    std::unordered_map<std::string, std::string> replaced_by;
    // The first launcher of each command.
    std::unordered_map<std::string, std::string> by_command;
};

struct RegexFree {
    void operator()(regex_t* expression) const
    {
        regfree(expression);
        delete expression;
    }
};

} // namespace

static bool launcher_can_run(const YolmRc* rc, const char* exec)
{
    const char* try_exec = yolm_rc_read_entry_untranslated(rc, "TryExec", nullptr);
    return _korvel_vfs_mime_application_program_exists(try_exec ? try_exec : exec);
}

// Adds the types of a launcher to the earlier one with its command. False when that cannot be written.
static bool merge_into(const std::string& earlier, const char* mime_types)
{
    const RcHandle rc = yolm_rc_simple_open(earlier.c_str(), false);
    if (!rc)
        return false;
    yolm_rc_set_group(rc.get(), "Desktop Entry");
    if (mime_types) {
        const std::string old = yolm_rc_read_entry_untranslated(rc.get(), "MimeType", "");
        const std::string merged = old.empty()          ? mime_types
                                   : old.ends_with(';') ? old + mime_types
                                                        : old + ";" + mime_types;
        yolm_rc_write_entry(rc.get(), "MimeType", merged.c_str());
    }
    if (yolm_rc_flush(rc.get()))
        return true;
    yolm_rc_rollback(rc.get());
    return false;
}

static void look_at(Plan& plan, const std::string& name)
{
    const RcHandle rc = yolm_rc_simple_open(name.c_str(), true);
    if (!rc)
        return;
    yolm_rc_set_group(rc.get(), "Desktop Entry");
    const char* exec = yolm_rc_read_entry_untranslated(rc.get(), "Exec", nullptr);
    if (!exec || !launcher_can_run(rc.get(), exec)) {
        plan.doomed.insert(name);
        return;
    }
    const auto [first, is_first] = plan.by_command.try_emplace(exec, name);
    if (is_first)
        return;
    if (!merge_into(first->second, yolm_rc_read_entry_untranslated(rc.get(), "MimeType", nullptr))) {
        first->second = name;
        return;
    }
    plan.replaced_by.emplace(name, first->second);
    if (unlink(name.c_str()) != 0 && errno != ENOENT)
        REPORT("Failed to unlink %s: %s", name.c_str(), g_strerror(errno));
}

// The ids that stay: merged ones by their survivor, each once, and only those that name a desktop file.
static std::vector<std::string> kept_ids(const Plan& plan, const std::vector<std::string>& ids)
{
    std::vector<std::string> kept;
    for (const std::string& listed : ids) {
        const auto replaced = plan.replaced_by.find(listed);
        const std::string& id = replaced == plan.replaced_by.end() ? listed : replaced->second;
        if (plan.doomed.contains(id) || std::ranges::find(kept, id) != kept.end())
            continue;
        if (_korvel_vfs_mime_application_find_desktop_file(id.c_str()))
            kept.push_back(id);
    }
    return kept;
}

static void rewrite_defaults(const Plan& plan, const std::string& folder)
{
    const std::string path = join_path(folder, "defaults.list");
    std::optional<std::vector<DesktopListEntry>> read = read_desktop_list(path, max_line);
    // A list that is there but cannot be read must not be replaced by an empty one.
    if (!read && errno != ENOENT)
        return;

    OrderedMap<std::vector<std::string>> table;
    for (DesktopListEntry& entry : read.value_or(std::vector<DesktopListEntry>()))
        table[entry.mime_type] = std::move(entry.ids);
    std::vector<DesktopListEntry> entries;
    for (const auto& [type, ids] : table)
        entries.push_back({type, kept_ids(plan, ids)});

    const std::optional<ReplaceFailure> failure = replace_file(path, format_defaults_list(entries));
    if (failure && failure->step != ReplaceFailure::Step::create)
        REPORT("Failed to write defaults.list: %s", g_strerror(failure->errnum));
}

static bool delete_doomed(const Plan& plan)
{
    for (const std::string& name : plan.doomed) {
        if (unlink(name.c_str()) != 0 && errno != ENOENT) {
            REPORT("Failed to unlink %s: %s", name.c_str(), g_strerror(errno));
            return false;
        }
    }
    return true;
}

static bool refresh_database(const std::string& folder)
{
    const std::string command = "update-desktop-database " + shell_quote(folder);
    if (Error error; !korvel_vfs_exec_sync("%s", error.out(), command.c_str())) {
        REPORT("Failed to execute %s: %s", command.c_str(), error.message());
        return false;
    }
    return true;
}

// The launchers in the folder, in the folder's order.
static std::optional<std::vector<std::string>> list_launchers(const std::string& folder)
{
    const std::unique_ptr<regex_t, RegexFree> expression(new regex_t{});
    if (const int code = regcomp(expression.get(), launcher_pattern, REG_EXTENDED | REG_NOSUB)) {
        char message[256];
        regerror(code, expression.get(), message, sizeof message);
        REPORT("Failed to compile regular expression: %s", message);
        return std::nullopt;
    }
    Error error;
    const Owned<GDir, g_dir_close> directory(g_dir_open(folder.c_str(), 0, error.out()));
    if (!directory) {
        REPORT("Failed to open directory %s: %s", folder.c_str(), error.message());
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const char* name = g_dir_read_name(directory.get())) {
        if (regexec(expression.get(), name, 0, nullptr, 0) == 0)
            names.emplace_back(name);
    }
    return names;
}

int bravolen_vfs_mime_cleaner_1(int, char**)
{
    std::optional<std::string> folder =
        yolm_resource_save_location(YOLM_RESOURCE_DATA, "applications/", true);
    if (!folder) {
        REPORT("Failed to determine the user's applications directory.");
        return 1;
    }
    if (folder->size() > 1 && folder->ends_with('/'))
        folder->pop_back();
    if (chdir(folder->c_str()) != 0) {
        REPORT("Failed to enter directory %s: %s", folder->c_str(), g_strerror(errno));
        return 1;
    }
    const std::optional<std::vector<std::string>> launchers = list_launchers(*folder);
    if (!launchers)
        return 1;

    Plan plan;
    for (const std::string& name : *launchers)
        look_at(plan, name);
    rewrite_defaults(plan, *folder);
    if (plan.doomed.empty() && plan.replaced_by.empty())
        return 0;
    if (!delete_doomed(plan) || !refresh_database(*folder))
        return 1;
    return 0;
}

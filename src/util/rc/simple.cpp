/*
 * Holds one settings file in memory as groups of keys, each with a plain value and translations by
 * locale. Parsing fills the groups line by line, reads and writes work on the current group, and
 * flush turns everything back into text and replaces the file if something changed. All value
 * strings live in one string chunk, so pointers handed out stay valid as long as the handle does.
 */
#include "util/rc/simple.h"

#include "base/fd.h"
#include "base/replace_file.h"
#include "base/text.h"
#include "util/locale.h"
#include "util/rc/syntax.h"

#include <cerrno>

RcHandle yolm_rc_simple_open(const char* filename, bool readonly)
{
    g_return_val_if_fail(filename != NULL, nullptr);

    auto rc = std::make_unique<YolmRcSimple>(filename, readonly);
    // A writable handle may start without a file and is then empty. In the other cases a failed
    // parse frees the handle and gives null.
    const bool is_new = !readonly && !g_file_test(filename, G_FILE_TEST_IS_REGULAR);
    return RcHandle(is_new || rc->parse() ? rc.release() : nullptr);
}

YolmRcSimple::YolmRcSimple(std::string filename, bool readonly)
    : filename_(std::move(filename)), readonly_(readonly), locale_(yolm_message_locale()),
      strings_(g_string_chunk_new(4096))
{
    // Makes sure that current_ is never null, and puts the default group first in the map. to_text
    // writes that group without a header, so it has to come before every group that has one.
    set_group(default_group);
}

const char* YolmRcSimple::store(const char* text)
{
    return g_string_chunk_insert(strings_.get(), text);
}

const char* YolmRcSimple::locale() const
{
    return c_str_or_null(locale_);
}

// A handle that may write the file back must keep every language.
bool YolmRcSimple::wants_locale(const std::string& locale) const
{
    // A read-only handle keeps just the translations that score above zero, the only ones
    // translate() could pick.
    return !readonly_ || (locale_ && yolm_locale_match(locale_->c_str(), locale.c_str()) > 0);
}

static std::string_view take_line(std::string_view& text)
{
    // The line keeps its line feed; a last line without one is simply the rest of the text.
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == text.npos ? end : end + 1);
    text.remove_prefix(line.size());
    return line;
}

bool YolmRcSimple::parse()
{
    const std::optional<std::string> content = read_regular_file(filename_.c_str());
    if (!content)
        return false;

    // Held to the end, because gettext writes a key's translations before its plain line.
    std::vector<std::pair<Group*, RcAssignment>> localised;
    for (std::string_view rest = *content; !rest.empty();) {
        auto line = parse_rc_line(take_line(rest));
        if (const auto* header = std::get_if<RcHeader>(&line)) {
            // A header that occurs again continues the same group. The last one read stays the
            // current group after parsing.
            set_group(header->group.c_str());
        } else if (auto* assignment = std::get_if<RcAssignment>(&line)) {
            if (assignment->locale.empty())
                (*current_)[assignment->key].value = store(assignment->value.c_str());
            else if (wants_locale(assignment->locale))
                localised.emplace_back(current_, std::move(*assignment));
        }
    }

    for (const auto& [group, assignment] : localised) {
        // A translation whose key has no plain value in the group is dropped here. The group
        // pointers are still good, because later groups do not move earlier ones.
        if (Entry* entry = group->find(assignment.key))
            entry->translations[assignment.locale] = store(assignment.value.c_str());
    }
    return true;
}

std::string YolmRcSimple::to_text() const
{
    std::string text;
    for (const auto& [name, group] : groups_) {
        // Merely selecting a group creates it, so empty ones are left out of the file.
        if (group.empty())
            continue;
        if (name != default_group)
            text += "[" + name + "]\n";
        for (const auto& [key, entry] : group) {
            text += key + "=" + escape_rc_value(entry.value) + "\n";
            for (const auto& [locale, value] : entry.translations)
                text += key + "[" + locale + "]=" + escape_rc_value(value) + "\n";
        }
        text += "\n";
    }
    return text;
}

static void log_failure(const ReplaceFailure& failure, const std::string& filename)
{
    const char* temporary = failure.temporary.c_str();
    switch (failure.step) {
    case ReplaceFailure::Step::create:
        g_critical("Unable to open file %s for writing: %s", temporary, g_strerror(failure.errnum));
        break;
    case ReplaceFailure::Step::write:
        g_critical("Unable to write to file %s: Unexpected internal error", temporary);
        break;
    case ReplaceFailure::Step::rename:
        g_critical("Unable to rename %s to %s: %s", temporary, filename.c_str(), g_strerror(failure.errnum));
        break;
    }
}

bool YolmRcSimple::flush()
{
    if (!dirty_)
        return true;
    if (const std::optional<ReplaceFailure> failure = replace_file(filename_, to_text())) {
        log_failure(*failure, filename_);
        // Set after logging, which may itself change errno. The handle stays dirty, so a later
        // flush tries again.
        errno = failure->errnum;
        return false;
    }
    dirty_ = false;
    return true;
}

std::optional<std::vector<std::string>> YolmRcSimple::entries(const char* group) const
{
    if (const Group* found = groups_.find(group))
        return found->names();
    return std::nullopt;
}

void YolmRcSimple::delete_group(const char* group)
{
    Group* found = groups_.find(group);
    if (!found)
        return;
    // The current group is only emptied, because current_ points to it. The default group is also
    // kept, so that it does not lose its place at the front.
    if (found == current_ || g_str_equal(group, default_group))
        found->clear();
    else
        groups_.erase(group);
    dirty_ = true;
}

void YolmRcSimple::set_group(const char* group)
{
    current_ = &groups_[group];
    // Reuses the stored copy of a name seen before, so switching back and forth does not make the
    // chunk grow.
    current_name_ = g_string_chunk_insert_const(strings_.get(), group);
}

const char* YolmRcSimple::translate(const Entry& entry) const
{
    const char* best = entry.value;
    int best_score = 0;
    for (const auto& [locale, value] : entry.translations) {
        // Needs a locale, which read_entry checks. A score of 0 leaves the plain value, and on a
        // tie the locale that sorts first stays: with scores 1, 2 and 2 the second one wins.
        if (const int score = yolm_locale_match(locale_->c_str(), locale.c_str()); score > best_score) {
            best = value;
            best_score = score;
        }
    }
    return best;
}

const char* YolmRcSimple::read_entry(const char* key, bool translated) const
{
    const Entry* entry = current_->find(key);
    if (!entry)
        return nullptr;
    return translated && locale_ ? translate(*entry) : entry->value;
}

// Replaces the plain value only; the key's translations stay as they are.
void YolmRcSimple::write_entry(const char* key, const char* value)
{
    (*current_)[key].value = store(value);
    dirty_ = true;
}

void YolmRcSimple::delete_entry(const char* key)
{
    // Deleting a missing key changes nothing, and the |= keeps the mark of earlier changes.
    dirty_ |= current_->erase(key);
}

/*
 * The public functions over a settings handle: they check arguments, translate null groups and
 * delimiters into their defaults, and pass the work to the YolmRc object. Typed reads and writes
 * all go through the text functions, so the fallback, the current group and the read-only rule are
 * handled in one place.
 */
#include "util/rc.h"

#include "base/text.h"
#include "util/rc/backend.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// The reverse is in yolm_rc_get_group(), which turns the default group's name back into null.
static const char* group_name(const char* group)
{
    return group ? group : YolmRc::default_group;
}

static const char* list_delimiter(const char* delimiter)
{
    return delimiter ? delimiter : ",";
}

// The flush must come before the delete, or pending changes are lost. Its result is dropped, so a
// caller who needs to know of a failure flushes first.
void yolm_rc_close(YolmRc* rc)
{
    g_return_if_fail(rc != NULL);
    yolm_rc_flush(rc);
    delete rc;
}

// A read-only handle has nothing to write and reports success.
bool yolm_rc_flush(YolmRc* rc)
{
    g_return_val_if_fail(rc != NULL, false);
    return rc->is_readonly() || rc->flush();
}

void yolm_rc_rollback(YolmRc* rc)
{
    g_return_if_fail(rc != NULL);
    rc->rollback();
}

bool yolm_rc_is_dirty(const YolmRc* rc)
{
    g_return_val_if_fail(rc != NULL, false);
    // Agrees with yolm_rc_flush(): what would never be written does not count as dirty.
    return !rc->is_readonly() && rc->is_dirty();
}

bool yolm_rc_is_readonly(const YolmRc* rc)
{
    g_return_val_if_fail(rc != NULL, false);
    return rc->is_readonly();
}

const char* yolm_rc_get_locale(const YolmRc* rc)
{
    g_return_val_if_fail(rc != NULL, nullptr);
    return rc->locale() ? rc->locale() : "C";
}

std::vector<std::string> yolm_rc_get_groups(const YolmRc* rc)
{
    g_return_val_if_fail(rc != NULL, std::vector<std::string>());
    return rc->groups();
}

std::optional<std::vector<std::string>> yolm_rc_get_entries(const YolmRc* rc, const char* group)
{
    g_return_val_if_fail(rc != NULL, std::nullopt);
    return rc->entries(group_name(group));
}

// A group without keys still exists, since the test is for a list, not for a filled one.
bool yolm_rc_has_group(const YolmRc* rc, const char* group)
{
    g_return_val_if_fail(rc != NULL, false);
    return rc->entries(group_name(group)).has_value();
}

void yolm_rc_delete_group(YolmRc* rc, const char* group, bool /*global*/)
{
    g_return_if_fail(rc != NULL);
    rc->delete_group(group_name(group));
}

// The result can be handed to yolm_rc_set_group() later to restore the group, null included.
const char* yolm_rc_get_group(const YolmRc* rc)
{
    g_return_val_if_fail(rc != NULL, nullptr);
    return g_str_equal(rc->group(), YolmRc::default_group) ? nullptr : rc->group();
}

void yolm_rc_set_group(YolmRc* rc, const char* group)
{
    g_return_if_fail(rc != NULL);
    rc->set_group(group_name(group));
}

// Asks for the untranslated value, so a key that has only localised values may not count.
bool yolm_rc_has_entry(const YolmRc* rc, const char* key)
{
    g_return_val_if_fail(rc != NULL, false);
    g_return_val_if_fail(key != NULL, false);
    return rc->read_entry(key, false) != nullptr;
}

void yolm_rc_delete_entry(YolmRc* rc, const char* key, bool /*global*/)
{
    g_return_if_fail(rc != NULL);
    g_return_if_fail(key != NULL);
    rc->delete_entry(key);
}

// The fallback is returned as the same pointer, not copied, so its lifetime remains the caller's
// concern.
const char* yolm_rc_read_entry(const YolmRc* rc, const char* key, const char* fallback)
{
    g_return_val_if_fail(rc != NULL, fallback);
    g_return_val_if_fail(key != NULL, fallback);
    const char* value = rc->read_entry(key, true);
    return value ? value : fallback;
}

const char* yolm_rc_read_entry_untranslated(const YolmRc* rc, const char* key, const char* fallback)
{
    g_return_val_if_fail(rc != NULL, fallback);
    g_return_val_if_fail(key != NULL, fallback);
    const char* value = rc->read_entry(key, false);
    return value ? value : fallback;
}

// The fallback serves only a missing key. A value that is present but is none of the words, such
// as "1", reads as false.
bool yolm_rc_read_bool_entry(const YolmRc* rc, const char* key, bool fallback)
{
    const char* value = yolm_rc_read_entry(rc, key, nullptr);
    if (!value)
        return fallback;
    constexpr const char* true_words[] = {"on", "true", "yes"};
    return std::ranges::any_of(true_words,
                               [&](const char* word) { return g_ascii_strcasecmp(value, word) == 0; });
}

// Reads leading digits, so "12px" gives 12 and a text without a number gives 0. "3000000000" does
// not fit a 32-bit int and gives the fallback; strtoll() stops at its own limits, so still longer
// numbers end there too.
int yolm_rc_read_int_entry(const YolmRc* rc, const char* key, int fallback)
{
    const char* value = yolm_rc_read_entry(rc, key, nullptr);
    if (!value)
        return fallback;
    const long long number = std::strtoll(value, nullptr, 10);
    return std::in_range<int>(number) ? static_cast<int>(number) : fallback;
}

// A missing key gives no list at all, which callers can tell from an empty one. The delimiter must
// be the one used for writing.
std::optional<std::vector<std::string>> yolm_rc_read_list_entry(const YolmRc* rc, const char* key,
                                                                const char* delimiter)
{
    const char* value = yolm_rc_read_entry(rc, key, nullptr);
    if (!value)
        return std::nullopt;
    return split(value, list_delimiter(delimiter));
}

// A null value is refused, not taken as a deletion. On a read-only handle the call does nothing
// and says nothing.
void yolm_rc_write_entry(YolmRc* rc, const char* key, const char* value)
{
    g_return_if_fail(rc != NULL);
    g_return_if_fail(key != NULL);
    g_return_if_fail(value != NULL);
    if (!rc->is_readonly())
        rc->write_entry(key, value);
}

// Writes one of the words that yolm_rc_read_bool_entry() takes as true, or "false", which it does
// not.
void yolm_rc_write_bool_entry(YolmRc* rc, const char* key, bool value)
{
    yolm_rc_write_entry(rc, key, value ? "true" : "false");
}

void yolm_rc_write_int_entry(YolmRc* rc, const char* key, int value)
{
    yolm_rc_write_entry(rc, key, std::to_string(value).c_str());
}

void yolm_rc_write_list_entry(YolmRc* rc, const char* key, std::span<const std::string> value,
                              const char* delimiter)
{
    // The joined text is a temporary that lives until the call returns, so the entry must be
    // stored within it.
    yolm_rc_write_entry(rc, key, join(value, list_delimiter(delimiter)).c_str());
}

// Settings files: every line reads without fault, every value written reads back as it was, and a file
// that the handle writes back keeps every value that it read.
//
// Two kinds of value cannot survive the format, which other programs share: one that begins or ends with a
// vertical tab or a form feed (white space that reading trims and writing has no escape for), and one whose
// escaped text is longer than a line may be. They are left out of the comparisons.

#include "support.h"
#include "util/rc.h"
#include "util/rc/syntax.h"

#include <map>
#include <variant>

static std::string folder;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = fuzz_home();
    return 0;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

static bool expressible(std::string_view value)
{
    const auto unprotected = [](char c) { return c == '\v' || c == '\f'; };
    return escape_rc_value(value).size() < 8000 &&
           (value.empty() || (!unprotected(value.front()) && !unprotected(value.back())));
}

static Values read_all(YolmRc* rc)
{
    Values values;
    for (const std::string& group : yolm_rc_get_groups(rc)) {
        yolm_rc_set_group(rc, group.c_str());
        for (const std::string& key :
             yolm_rc_get_entries(rc, group.c_str()).value_or(std::vector<std::string>())) {
            const char* value = yolm_rc_read_entry_untranslated(rc, key.c_str(), nullptr);
            if (!value || expressible(value))
                values[{group, key}] = value ? value : "<none>";
            yolm_rc_read_entry(rc, key.c_str(), nullptr);
            yolm_rc_read_int_entry(rc, key.c_str(), 0);
            yolm_rc_read_bool_entry(rc, key.c_str(), false);
        }
    }
    return values;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = as_text(data, size);
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const auto line = parse_rc_line(text.substr(start, end - start));
        if (const auto* assignment = std::get_if<RcAssignment>(&line);
            assignment && expressible(assignment->value)) {
            const auto again = parse_rc_line("Key=" + escape_rc_value(assignment->value) + "\n");
            const auto* read = std::get_if<RcAssignment>(&again);
            if (!read || read->value != assignment->value)
                fail("an escaped value does not read back");
        }
        start = end;
    }

    const std::string file = folder + "/settings";
    const std::string copy = folder + "/copy";
    write_bytes(file, text);
    Values before;
    {
        const RcHandle rc = yolm_rc_simple_open(file.c_str(), true);
        if (!rc)
            return 0;
        before = read_all(rc.get());
    }
    // Every value written into a new file comes back unchanged.
    write_bytes(copy, "");
    {
        const RcHandle rc = yolm_rc_simple_open(copy.c_str(), false);
        for (const auto& [where, value] : before) {
            yolm_rc_set_group(rc.get(), where.first.c_str());
            yolm_rc_write_entry(rc.get(), where.second.c_str(), value.c_str());
        }
    }
    const RcHandle rc = yolm_rc_simple_open(copy.c_str(), true);
    if (!rc || read_all(rc.get()) != before)
        fail("a settings file written back lost or changed values");
    return 0;
}

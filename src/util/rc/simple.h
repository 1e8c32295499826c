#pragma once

#include "util/rc/backend.h"
#include "util/rc/ordered_map.h"

#include <glib.h>

#include <map>

// The back end for one file. Private to util/.
class YolmRcSimple final : public YolmRc {
public:
    YolmRcSimple(std::string filename, bool readonly);

    const std::string& filename() const { return filename_; }
    // Reads the file into the handle. False when it cannot be read.
    bool parse();

    const char* locale() const override;
    bool is_readonly() const override { return readonly_; }
    bool is_dirty() const override { return dirty_; }
    bool flush() override;
    void rollback() override { dirty_ = false; }

    std::vector<std::string> groups() const override { return groups_.names(); }
    std::optional<std::vector<std::string>> entries(const char* group) const override;
    void delete_group(const char* group) override;
    const char* group() const override { return current_name_; }
    void set_group(const char* group) override;

    const char* read_entry(const char* key, bool translated) const override;
    void write_entry(const char* key, const char* value) override;
    void delete_entry(const char* key) override;

private:
    // Values by locale.
    using Translations = std::map<std::string, const char*>;

    struct Entry {
        const char* value;
        Translations translations;
    };

    using Group = OrderedMap<Entry>;

    const char* store(const char* text);
    bool wants_locale(const std::string& locale) const;
    const char* translate(const Entry& entry) const;
    std::string to_text() const;

    const std::string filename_;
    const bool readonly_;
    const std::optional<std::string> locale_;
    // Replaced values stay in here too, since a caller may still hold them.
    const Owned<GStringChunk, g_string_chunk_free> strings_;
    OrderedMap<Group> groups_;
    Group* current_ = nullptr;
    const char* current_name_ = nullptr;
    bool dirty_ = false;
};

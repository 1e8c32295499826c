// What stands behind a settings handle. Private to util/.
#pragma once

#include "util/rc.h"

class YolmRc {
public:
    static constexpr const char* default_group = "[NULL]";

    virtual ~YolmRc() = default;

    virtual const char* locale() const = 0;
    virtual bool is_readonly() const = 0;
    virtual bool is_dirty() const = 0;
    virtual bool flush() = 0;
    virtual void rollback() = 0;

    virtual std::vector<std::string> groups() const = 0;
    virtual std::optional<std::vector<std::string>> entries(const char* group) const = 0;
    virtual void delete_group(const char* group) = 0;
    virtual const char* group() const = 0;
    virtual void set_group(const char* group) = 0;

    // Null when the current group has no such key.
    virtual const char* read_entry(const char* key, bool translated) const = 0;
    virtual void write_entry(const char* key, const char* value) = 0;
    virtual void delete_entry(const char* key) = 0;
};

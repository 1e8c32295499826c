#pragma once

#include <glib.h>

#include <utility>

// Holds the GError that a call may report: `if (!load(path, error.out())) show(error.get());`
class Error {
public:
    Error() = default;
    Error(Error&& other) noexcept : error_(other.release()) {}
    ~Error() { clear(); }

    Error& operator=(Error&& other) noexcept
    {
        std::swap(error_, other.error_);
        return *this;
    }

    // The location to pass to a call. An earlier error is dropped, so one holder serves a retry loop.
    GError** out()
    {
        clear();
        return &error_;
    }

    GError* get() const { return error_; }
    GError* operator->() const { return error_; }
    explicit operator bool() const { return error_ != nullptr; }
    const char* message() const { return error_ ? error_->message : ""; }
    bool matches(GQuark domain, int code) const { return g_error_matches(error_, domain, code); }

    // Passes the error on to a caller's location, which may be null.
    void propagate(GError** destination) { g_propagate_error(destination, release()); }
    [[nodiscard]] GError* release() { return std::exchange(error_, nullptr); }
    void clear() { g_clear_error(&error_); }

private:
    GError* error_ = nullptr;
};

// Reports a system error as a file error whose message is the system's text.
inline void set_errno_error(GError** error, int errnum)
{
    g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(errnum), g_strerror(errnum));
}

// A warning or a critical, from our code or from the toolkit, fails the test unless the test expects it.
#pragma once

#include <string>

void fail_on_unexpected_logs();

// Lets the warnings and criticals that contain `text` pass while it lives; fails the test if none came.
class [[nodiscard]] ExpectLog {
public:
    explicit ExpectLog(std::string text);
    ExpectLog(const ExpectLog&) = delete;
    ~ExpectLog();

    // Counts the message if it is the expected one.
    bool accept(const std::string& message);

private:
    std::string text_;
    bool seen_ = false;
};

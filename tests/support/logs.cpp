/*
 * Receives GLib's log messages and offers each warning or critical to the living ExpectLog
 * objects; if none accepts it, the test fails. The objects register their own addresses in a
 * shared list. One mutex guards that list and the seen flags, since messages may come from several
 * threads.
 */
#include "support/logs.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

static std::mutex mutex;
static std::vector<ExpectLog*> expectations;

static GLogWriterOutput on_log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    if (!(level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)))
        return g_log_writer_default(level, fields, count, nullptr);

    const std::string message = take_string(g_log_writer_format_fields(level, fields, count, FALSE));
    const std::scoped_lock lock(mutex);
    // The search stops at the first match, so of two expectations that fit one message only the
    // older is marked as seen.
    if (std::ranges::none_of(expectations, [&](ExpectLog* expected) { return expected->accept(message); }))
        ADD_FAILURE() << "Unexpected log message: " << message;
    return G_LOG_WRITER_HANDLED;
}

void fail_on_unexpected_logs()
{
    g_log_set_writer_func(on_log, nullptr, nullptr);
}

ExpectLog::ExpectLog(std::string text) : text_(std::move(text))
{
    const std::scoped_lock lock(mutex);
    expectations.push_back(this);
}

ExpectLog::~ExpectLog()
{
    const std::scoped_lock lock(mutex);
    std::erase(expectations, this);
    EXPECT_TRUE(seen_) << "Nothing was logged that contains: " << text_;
}

bool ExpectLog::accept(const std::string& message)
{
    const bool matches = message.find(text_) != message.npos;
    seen_ |= matches;
    return matches;
}

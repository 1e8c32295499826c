#include "base/source.h"

#include <glib-unix.h>

// Gives `callback` to the source, which calls `trampoline` with it as the last argument.
template <typename Callback, typename Trampoline>
static GSource* with_callback(GSource* source, Callback callback, Trampoline trampoline)
{
    g_source_set_callback(source, G_SOURCE_FUNC(+trampoline), new Callback(std::move(callback)),
                          [](gpointer data) { delete static_cast<Callback*>(data); });
    return source;
}

static gboolean run_repeating(Source::Repeating* callback)
{
    return (*callback)();
}

static gboolean run_once(Source::Once* callback)
{
    // The main loop keeps the callback alive until it returns.
    g_source_destroy(g_main_current_source());
    (*callback)();
    return G_SOURCE_REMOVE;
}

Source Source::idle(Repeating callback, int priority)
{
    return {with_callback(g_idle_source_new(), std::move(callback), run_repeating), priority};
}

Source Source::idle_once(Once callback, int priority)
{
    return {with_callback(g_idle_source_new(), std::move(callback), run_once), priority};
}

Source Source::timeout(guint milliseconds, Repeating callback, int priority)
{
    return {with_callback(g_timeout_source_new(milliseconds), std::move(callback), run_repeating), priority};
}

Source Source::timeout_once(guint milliseconds, Once callback, int priority)
{
    return {with_callback(g_timeout_source_new(milliseconds), std::move(callback), run_once), priority};
}

Source Source::readable(int fd, Repeating callback, int priority)
{
    const auto run = [](int, GIOCondition, Repeating* callback) { return run_repeating(callback); };
    GSource* source = g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    return {with_callback(source, std::move(callback), run), priority};
}

Source Source::child_exit(GPid pid, std::function<void(int)> callback, int priority)
{
    const auto run = [](GPid, int status, std::function<void(int)>* callback) { (*callback)(status); };
    return {with_callback(g_child_watch_source_new(pid), std::move(callback), run), priority};
}

Source::Source(GSource* source, int priority) : source_(adopt(source))
{
    g_source_set_priority(source, priority);
    g_source_attach(source, nullptr);
}

Source& Source::operator=(Source&& other) noexcept
{
    if (this != &other) {
        cancel();
        source_ = std::move(other.source_);
    }
    return *this;
}

void Source::cancel()
{
    if (const Ref<GSource> source = std::move(source_))
        g_source_destroy(source.get());
}

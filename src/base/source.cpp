#include "base/source.h"

#include <glib-unix.h>

#include <atomic>

// A callback that the main loop calls, perhaps made by another thread. The main loop's own lock orders
// the making before the call, but that lock is invisible to the thread checker; the atomic says the
// same in a form it can see.
template <typename Callback>
class Handed {
public:
    explicit Handed(Callback callback) : callback_(std::move(callback))
    {
        made_.store(true, std::memory_order_release);
    }
    ~Handed() { made_.load(std::memory_order_acquire); }
    Handed(const Handed&) = delete;
    Handed& operator=(const Handed&) = delete;

    template <typename... Args>
    auto operator()(Args... args)
    {
        made_.load(std::memory_order_acquire);
        return callback_(args...);
    }

private:
    Callback callback_;
    std::atomic<bool> made_ = false;
};

// Gives `callback` to the source, which calls `trampoline` with it as the last argument.
template <typename Callback, typename Trampoline>
static GSource* with_callback(GSource* source, Callback callback, Trampoline trampoline)
{
    g_source_set_callback(source, G_SOURCE_FUNC(+trampoline), new Handed<Callback>(std::move(callback)),
                          [](gpointer data) { delete static_cast<Handed<Callback>*>(data); });
    return source;
}

static gboolean run_repeating(Handed<Source::Repeating>* callback)
{
    return (*callback)();
}

static gboolean run_once(Handed<Source::Once>* callback)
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
    const auto run = [](int, GIOCondition, Handed<Repeating>* callback) { return run_repeating(callback); };
    GSource* source = g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    return {with_callback(source, std::move(callback), run), priority};
}

Source Source::child_exit(GPid pid, std::function<void(int)> callback, int priority)
{
    const auto run = [](GPid, int status, Handed<std::function<void(int)>>* callback) {
        (*callback)(status);
    };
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

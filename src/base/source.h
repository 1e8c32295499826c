#pragma once

#include "base/ref.h"

#include <functional>

template <>
struct RefTraits<GSource> {
    static void ref(GSource* source) { g_source_ref(source); }
    static void unref(GSource* source) { g_source_unref(source); }
};

// A timer, idle callback or watch of the main loop, which is removed when this goes or is assigned to.
// It may be started from any thread; the callback runs on the main thread and may destroy its own Source.
class [[nodiscard]] Source {
public:
    // Runs again for as long as it returns true.
    using Repeating = std::function<bool()>;
    // Runs once. Its Source no longer counts as pending while it runs, so it can schedule itself anew.
    using Once = std::function<void()>;

    static Source idle(Repeating callback, int priority = G_PRIORITY_DEFAULT_IDLE);
    static Source idle_once(Once callback, int priority = G_PRIORITY_DEFAULT_IDLE);
    static Source timeout(guint milliseconds, Repeating callback, int priority = G_PRIORITY_DEFAULT);
    static Source timeout_once(guint milliseconds, Once callback, int priority = G_PRIORITY_DEFAULT);
    // Runs whenever the descriptor has data, has reached its end or has failed.
    static Source readable(int fd, Repeating callback, int priority = G_PRIORITY_DEFAULT);
    // Reaps a child that was spawned with G_SPAWN_DO_NOT_REAP_CHILD, and passes its wait status on.
    static Source child_exit(GPid pid, std::function<void(int)> callback, int priority = G_PRIORITY_DEFAULT);

    Source() = default;
    Source(Source&&) noexcept = default;
    Source& operator=(Source&& other) noexcept;
    ~Source() { cancel(); }

    bool pending() const { return source_ && !g_source_is_destroyed(source_.get()); }
    void cancel();
    // Lets the callback run on without an owner; it must keep alive whatever it uses.
    void detach() { source_.reset(); }

private:
    Source(GSource* source, int priority);

    Ref<GSource> source_;
};

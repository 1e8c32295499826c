// Declaring signals, and connecting handlers that cannot outlive their owner. Main thread only.
//
// A handler takes its owner first, then the signal's arguments, and last, if it cares, the emitting object.
// It is called from C, so truth values cross as gboolean.
#pragma once

#include "base/weak_ref.h"

#include <initializer_list>
#include <type_traits>

struct SignalOptions {
    int flags = G_SIGNAL_RUN_LAST;
    // Where the class or interface structure keeps the default handler, if there is one.
    glong class_offset = 0;
    GType returns = G_TYPE_NONE;
    GSignalAccumulator accumulator = nullptr;
};

// Declares a signal of a class or interface, and returns its id.
guint add_signal(gpointer klass, const char* name, std::initializer_list<GType> arguments = {},
                 const SignalOptions& options = {});

// A connected handler, which is disconnected when this goes. The emitting object may go first.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(gpointer instance, gulong id) : instance_(G_OBJECT(instance)), id_(id) {}
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept;
    ~Connection() { disconnect(); }

    explicit operator bool() const;
    void disconnect();

private:
    friend class SignalBlock;

    WeakRef<GObject> instance_;
    gulong id_ = 0;
};

// Keeps a handler from being called for the length of a scope.
class [[nodiscard]] SignalBlock {
public:
    explicit SignalBlock(const Connection& connection);
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;
    ~SignalBlock();

private:
    WeakRef<GObject> instance_;
    gulong id_;
};

namespace detail {

template <typename Result, typename... Arguments>
GCallback as_callback(Result (*handler)(Arguments...))
{
    static_assert(!(std::is_same_v<Result, bool> || ... || std::is_same_v<Arguments, bool>), "use gboolean");
    return reinterpret_cast<GCallback>(handler);
}

template <typename Lambda, typename Result, typename... Arguments>
GCallback lambda_callback(Result (Lambda::*)(Arguments...) const)
{
    using CResult = std::conditional_t<std::is_same_v<Result, bool>, gboolean, Result>;
    return as_callback(+[](Lambda* lambda, Arguments... values) -> CResult { return (*lambda)(values...); });
}

constexpr GConnectFlags swapped(int flags)
{
    return static_cast<GConnectFlags>(flags | G_CONNECT_SWAPPED);
}

} // namespace detail

// Connects for as long as the result is kept. `flags` is 0 or G_CONNECT_AFTER.
template <typename Owner, typename Result, typename... Arguments>
Connection connect_signal(gpointer instance, const char* signal, Result (*handler)(Owner*, Arguments...),
                          std::type_identity_t<Owner>* owner, int flags = 0)
{
    return {instance, g_signal_connect_data(instance, signal, detail::as_callback(handler), owner, nullptr,
                                            detail::swapped(flags))};
}

// The same for a lambda, which takes just the signal's arguments.
template <typename Lambda>
Connection connect_signal(gpointer instance, const char* signal, Lambda handler, int flags = 0)
{
    const auto release = [](gpointer lambda, GClosure*) { delete static_cast<Lambda*>(lambda); };
    return {instance, g_signal_connect_data(instance, signal, detail::lambda_callback(&Lambda::operator()),
                                            new Lambda(std::move(handler)), release, detail::swapped(flags))};
}

// Connects until either the emitter or the owner, a GObject, is disposed: for an object's own parts.
template <typename Owner, typename Result, typename... Arguments>
void connect_object(gpointer instance, const char* signal, Result (*handler)(Owner*, Arguments...),
                    std::type_identity_t<Owner>* owner, int flags = 0)
{
    g_signal_connect_object(instance, signal, detail::as_callback(handler), owner, detail::swapped(flags));
}

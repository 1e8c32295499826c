/*
 * Registers signals, and ties connected handlers and blocks on them to C++ lifetimes. Connection
 * and SignalBlock each hold a weak pointer to the emitter and a handler id, and ask is_connected()
 * before they touch the handler, so either the emitter or the handler may be gone by then.
 */
#include "base/signal.h"

#include <vector>

// Destroying a widget drops its handlers before its weak references, so a live pointer proves nothing.
static bool is_connected(GObject* instance, gulong id)
{
    return instance && g_signal_handler_is_connected(instance, id);
}

guint add_signal(gpointer klass, const char* name, std::initializer_list<GType> arguments,
                 const SignalOptions& options)
{
    const GType type = G_TYPE_FROM_CLASS(klass);
    GClosure* default_handler =
        options.class_offset != 0 ? g_signal_type_cclosure_new(type, options.class_offset) : nullptr;
    std::vector<GType> types(arguments);
    return g_signal_newv(name, type, static_cast<GSignalFlags>(options.flags), default_handler,
                         options.accumulator, nullptr, nullptr, options.returns, types.size(), types.data());
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        // The old handler has to go before its id is overwritten, or nothing could disconnect it
        // any more.
        disconnect();
        instance_ = other.instance_;
        id_ = other.id_;
        // The id stays behind in `other`, but without an instance it has no effect.
        other.instance_.reset();
    }
    return *this;
}

Connection::operator bool() const
{
    return is_connected(instance_.get(), id_);
}

void Connection::disconnect()
{
    GObject* instance = instance_.get();
    // Cleared first, so that a nested call, made while the handler's data is being released, finds
    // nothing left to do.
    instance_.reset();
    if (is_connected(instance, id_))
        g_signal_handler_disconnect(instance, id_);
}

// Holds its own weak pointer and id, so the Connection may be moved or disconnected while the
// block lasts.
SignalBlock::SignalBlock(const Connection& connection) : instance_(connection.instance_), id_(connection.id_)
{
    if (is_connected(instance_.get(), id_))
        g_signal_handler_block(instance_.get(), id_);
}

SignalBlock::~SignalBlock()
{
    if (is_connected(instance_.get(), id_))
        g_signal_handler_unblock(instance_.get(), id_);
}

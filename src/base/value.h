// C++ values on their way into and out of a GValue.
#pragma once

#include "base/ref.h"
#include "base/text.h"

#include <type_traits>

// Owns a GValue.
class Value {
public:
    Value() = default;
    explicit Value(GType type) { g_value_init(&value_, type); }
    Value(Value&& other) noexcept : value_(std::exchange(other.value_, GValue{})) {}
    ~Value()
    {
        if (G_IS_VALUE(&value_))
            g_value_unset(&value_);
    }

    GValue* get() { return &value_; }
    const GValue* get() const { return &value_; }

private:
    GValue value_{};
};

namespace detail {

// The GValue's own type decides how a number or a pointer is stored.
void set_integer(GValue* value, gint64 number);
gint64 get_integer(const GValue* value);
void set_pointer(GValue* value, gconstpointer pointer);

template <typename T>
constexpr bool is_ref = false;
template <typename T>
constexpr bool is_ref<Ref<T>> = true;

} // namespace detail

// Copies a number, an enumeration, a text, an object or a boxed record into an initialised value.
template <typename T>
void set_value(GValue* value, const T& content)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        detail::set_integer(value, static_cast<gint64>(content));
    else if constexpr (std::is_same_v<T, float>)
        g_value_set_float(value, content);
    else if constexpr (std::is_same_v<T, double>)
        g_value_set_double(value, content);
    else if constexpr (std::is_same_v<T, std::string>)
        g_value_set_string(value, content.c_str());
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
        g_value_set_string(value, c_str_or_null(content));
    else if constexpr (detail::is_ref<T>)
        detail::set_pointer(value, content.get());
    else
        detail::set_pointer(value, content);
}

// The reverse. A plain pointer is borrowed from the value; a missing text gives an empty std::string.
template <typename T>
T get_value(const GValue* value)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<T>(detail::get_integer(value));
    else if constexpr (std::is_same_v<T, float>)
        return g_value_get_float(value);
    else if constexpr (std::is_same_v<T, double>)
        return g_value_get_double(value);
    else if constexpr (std::is_same_v<T, std::string>)
        return optional_string(g_value_get_string(value)).value_or("");
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
        return optional_string(g_value_get_string(value));
    else if constexpr (detail::is_ref<T>)
        return retain(get_value<decltype(T().get())>(value));
    else
        return static_cast<T>(g_value_peek_pointer(value));
}

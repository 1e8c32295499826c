// A class's properties as one table, in place of a pair of switches:
//
//     install_properties<KorvelView>(klass, {
//         property<korvel_view_get_zoom, korvel_view_set_zoom>(g_param_spec_int("zoom", ...)),
//         property<korvel_view_get_loading>(g_param_spec_boolean("loading", ..., G_PARAM_READABLE)),
//         property<get_directory, set_directory>("current-directory"), // declared by an interface
//         field<KorvelView, &KorvelView::State::title, queue_redraw>(g_param_spec_string("title", ...)),
//     });
#pragma once

#include "base/value.h"

#include <initializer_list>
#include <variant>
#include <vector>

struct Property {
    // A new specification, or the name of an inherited property to override.
    using Spec = std::variant<GParamSpec*, const char*>;

    Spec spec;
    void (*get)(gpointer object, GValue* value) = nullptr;
    void (*set)(gpointer object, const GValue* value) = nullptr;
};

namespace detail {

template <typename Self, typename T>
void call_getter(T (*get)(Self*), gpointer object, GValue* value)
{
    set_value(value, get(static_cast<Self*>(object)));
}

template <typename Self, typename T>
void call_setter(void (*set)(Self*, T), gpointer object, const GValue* value)
{
    set(static_cast<Self*>(object), get_value<std::remove_cvref_t<T>>(value));
}

template <auto Function>
constexpr bool is_given = !std::is_null_pointer_v<decltype(Function)>;

} // namespace detail

// A property that is read and written through functions. Either may be nullptr.
template <auto Get, auto Set = nullptr>
Property property(Property::Spec spec)
{
    Property result{spec};
    if constexpr (detail::is_given<Get>)
        result.get = [](gpointer object, GValue* value) { detail::call_getter(Get, object, value); };
    if constexpr (detail::is_given<Set>)
        result.set = [](gpointer object, const GValue* value) { detail::call_setter(Set, object, value); };
    return result;
}

// A property that is a member of the instance's state. `Written`, if given, is called after each write.
template <typename Instance, auto Member, auto Written = nullptr>
Property field(Property::Spec spec)
{
    Property result{spec};
    result.get = [](gpointer object, GValue* value) {
        set_value(value, static_cast<Instance*>(object)->state.*Member);
    };
    result.set = [](gpointer object, const GValue* value) {
        auto* self = static_cast<Instance*>(object);
        self->state.*Member = get_value<std::remove_cvref_t<decltype(self->state.*Member)>>(value);
        if constexpr (detail::is_given<Written>)
            Written(self);
    };
    return result;
}

template <typename Instance>
void install_properties(gpointer klass, std::initializer_list<Property> properties)
{
    // A property's id is its place in the table, counted from 1.
    static std::vector<Property> table;
    table = properties;

    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->get_property = [](GObject* object, guint id, GValue* value, GParamSpec*) {
        table[id - 1].get(object, value);
    };
    object_class->set_property = [](GObject* object, guint id, const GValue* value, GParamSpec*) {
        table[id - 1].set(object, value);
    };

    guint id = 0;
    for (const Property& property : table) {
        if (const auto* name = std::get_if<const char*>(&property.spec))
            g_object_class_override_property(object_class, ++id, *name);
        else
            g_object_class_install_property(object_class, ++id, std::get<GParamSpec*>(property.spec));
    }
}

inline constexpr GParamFlags param_construct = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT);
inline constexpr GParamFlags param_construct_only = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY);

// Stores a new value and announces it, unless it is the old one. Returns whether it was new.
template <typename T, typename U>
bool update_property(gpointer object, const char* name, T& member, U&& value)
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    g_object_notify(G_OBJECT(object), name);
    return true;
}

// Reads any object's property as a plain value, a std::string or a Ref.
template <typename T>
T get_property(gpointer object, const char* name)
{
    Value value;
    g_object_get_property(G_OBJECT(object), name, value.get());
    return get_value<T>(value.get());
}

// The repeated steps of declaring and defining a GObject class.
//
//     // folder.h
//     #define KORVEL_TYPE_FOLDER (korvel_folder_get_type())
//     DECLARE_TYPE(KorvelFolder, korvel_folder, KORVEL, FOLDER)
//
//     // folder.cpp
//     struct KorvelFolder {
//         GtkObject parent;
//         struct State { ... } state;
//     };
//     struct KorvelFolderClass {
//         GtkObjectClass parent;
//     };
//     DEFINE_TYPE(KorvelFolder, korvel_folder, GTK_TYPE_OBJECT, implements(SOME_TYPE_IFACE, iface_init))
//
// The file then defines korvel_folder_class_init() and korvel_folder_init(). The member `state`, where there
// is one, is constructed before the latter runs and destroyed when the object is finalized.
#pragma once

#include <glib-object.h>

#include <initializer_list>
#include <new>

// For chaining up: `G_OBJECT_CLASS(parent_class<KorvelFolder>)->dispose(object)`.
template <typename Instance>
inline gpointer parent_class = nullptr;

// Destroys the state and chains up. A class that has a finalize function of its own ends it with this.
template <typename Instance>
void finalize_instance(GObject* object)
{
    if constexpr (requires(Instance & self) { self.state; }) {
        using State = decltype(Instance::state);
        reinterpret_cast<Instance*>(object)->state.~State();
    }
    G_OBJECT_CLASS(parent_class<Instance>)->finalize(object);
}

template <typename Instance, typename Class, void (*ClassInit)(Class*), void (*Init)(Instance*)>
GTypeInfo type_info()
{
    GTypeInfo info{.class_size = sizeof(Class), .instance_size = sizeof(Instance)};
    info.class_init = [](gpointer klass, gpointer) {
        parent_class<Instance> = g_type_class_peek_parent(klass);
        G_OBJECT_CLASS(klass)->finalize = finalize_instance<Instance>;
        ClassInit(static_cast<Class*>(klass));
    };
    info.instance_init = [](GTypeInstance* instance, gpointer) {
        auto* self = reinterpret_cast<Instance*>(instance);
        if constexpr (requires { self->state; })
            new (&self->state) decltype(Instance::state)();
        Init(self);
    };
    return info;
}

struct Implementation {
    GType interface;
    GInterfaceInfo info;
};

template <typename Interface>
Implementation implements(GType interface, void (*init)(Interface*))
{
    return {interface, {.interface_init = reinterpret_cast<GInterfaceInitFunc>(G_CALLBACK(init))}};
}

inline GType register_type(GType parent, const char* name, const GTypeInfo& info, GTypeFlags flags,
                           std::initializer_list<Implementation> interfaces)
{
    const GType type = g_type_register_static(parent, name, &info, flags);
    for (const Implementation& implementation : interfaces)
        g_type_add_interface_static(type, implementation.interface, &implementation.info);
    return type;
}

// Declares the instance type of a class or interface, its checked cast and its test.
#define DECLARE_TYPE(Type, prefix, MODULE, NAME) \
    struct Type; \
    GType prefix##_get_type(); \
    inline Type* MODULE##_##NAME(gpointer object) \
    { \
        return G_TYPE_CHECK_INSTANCE_CAST(object, prefix##_get_type(), Type); \
    } \
    inline bool MODULE##_IS_##NAME(gconstpointer object) \
    { \
        return G_TYPE_CHECK_INSTANCE_TYPE(object, prefix##_get_type()); \
    }

#define DEFINE_TYPE_WITH_FLAGS(Type, prefix, parent, flags, ...) \
    static void prefix##_class_init(Type##Class*); \
    static void prefix##_init(Type*); \
    GType prefix##_get_type() \
    { \
        static const GType type = \
            register_type(parent, #Type, type_info<Type, Type##Class, prefix##_class_init, prefix##_init>(), \
                          flags, {__VA_ARGS__}); \
        return type; \
    }

#define DEFINE_TYPE(Type, prefix, parent, ...) \
    DEFINE_TYPE_WITH_FLAGS(Type, prefix, parent, GTypeFlags(), __VA_ARGS__)
#define DEFINE_ABSTRACT_TYPE(Type, prefix, parent, ...) \
    DEFINE_TYPE_WITH_FLAGS(Type, prefix, parent, G_TYPE_FLAG_ABSTRACT, __VA_ARGS__)

// Declares an interface type whose default vtable `prefix##_default_init` fills (signals, properties).
#define DEFINE_INTERFACE(Type, prefix, prerequisite) \
    static void prefix##_default_init(Type##Interface*); \
    GType prefix##_get_type() \
    { \
        static const GType type = [] { \
            GTypeInfo info{.class_size = sizeof(Type##Interface)}; \
            info.class_init = [](gpointer iface, gpointer) { \
                prefix##_default_init(static_cast<Type##Interface*>(iface)); \
            }; \
            const GType registered = g_type_register_static(G_TYPE_INTERFACE, #Type, &info, GTypeFlags()); \
            g_type_interface_add_prerequisite(registered, prerequisite); \
            return registered; \
        }(); \
        return type; \
    }

// The class structure of an instance, and its implementation of an interface: for calling virtual functions.
template <typename Class>
Class* class_of(gconstpointer instance)
{
    return reinterpret_cast<Class*>(static_cast<const GTypeInstance*>(instance)->g_class);
}

template <typename Interface>
Interface* interface_of(gconstpointer instance, GType interface)
{
    return G_TYPE_INSTANCE_GET_INTERFACE(instance, interface, Interface);
}

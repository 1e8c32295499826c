#pragma once

#include "base/ref.h"

// Points at a GObject without keeping it alive, and turns empty when the object is disposed.
// For use on the one thread that owns the object.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(T* object) { reset(object); }
    WeakRef(const WeakRef& other) { reset(other.get()); }
    ~WeakRef() { reset(); }

    WeakRef& operator=(const WeakRef& other)
    {
        reset(other.get());
        return *this;
    }

    T* get() const { return static_cast<T*>(object_); }
    explicit operator bool() const { return object_ != nullptr; }

    void reset(T* object = nullptr)
    {
        if (object_)
            g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
        object_ = object;
        if (object_)
            g_object_add_weak_pointer(G_OBJECT(object_), &object_);
    }

private:
    gpointer object_ = nullptr;
};

// The shared object that `instance` tracks, made by `create` when nobody holds one any more.
template <typename T, typename Create>
Ref<T> shared_instance(WeakRef<T>& instance, Create create)
{
    if (instance)
        return retain(instance.get());
    Ref<T> created = create();
    instance.reset(created.get());
    return created;
}

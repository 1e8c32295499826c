// Counted references to GObjects and to the program's own reference-counted records.
#pragma once

#include <glib-object.h>

#include <cstddef>
#include <functional>
#include <utility>

// How a type is counted. Anything that is not a GObject specialises this beside its declaration.
template <typename T>
struct RefTraits {
    static void ref(T* object) { (g_object_ref)(object); }
    static void unref(T* object) { g_object_unref(object); }
};

// Owns one reference, or none. Made by adopt(), retain() or sink(), which say where the reference comes from.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const Ref& other) : object_(other.object_)
    {
        if (object_)
            RefTraits<T>::ref(object_);
    }
    Ref(Ref&& other) noexcept : object_(other.release()) {}
    ~Ref() { reset(); }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Hands the reference to C code that will drop it.
    [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

    // Empty before the reference is dropped, so code run by a finalizer never sees the dying object here.
    void reset()
    {
        if (T* object = release())
            RefTraits<T>::unref(object);
    }

    bool operator==(const Ref&) const = default;
    bool operator==(const T* object) const { return object_ == object; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }

private:
    template <typename U>
    friend Ref<U> adopt(U* object);

    T* object_ = nullptr;
};

// Takes over a reference that the caller owns, such as the result of g_object_new() for a plain GObject.
template <typename T>
[[nodiscard]] Ref<T> adopt(T* object)
{
    Ref<T> ref;
    ref.object_ = object;
    return ref;
}

// Takes a new reference to a borrowed object.
template <typename T>
[[nodiscard]] Ref<T> retain(T* object)
{
    if (object)
        RefTraits<T>::ref(object);
    return adopt(object);
}

// Claims the floating reference of a fresh widget or GtkObject; retains any other object.
template <typename T>
[[nodiscard]] Ref<T> sink(T* object)
{
    if (object)
        (g_object_ref_sink)(object);
    return adopt(object);
}

template <typename T>
struct std::hash<Ref<T>> {
    std::size_t operator()(const Ref<T>& ref) const noexcept { return std::hash<T*>()(ref.get()); }
};

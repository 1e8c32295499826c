#include "widgets/binding.h"

#include "base/value.h"

#include <memory>

namespace {

struct Endpoint {
    GObject* object;
    GParamSpec* property;
};

// One direction of a binding.
struct Link {
    Endpoint source;
    Endpoint target;
    VekBindingTransform transform;
    // The reverse link of a one-way binding copies nothing: its handler only tells when the target goes.
    bool copies = true;
    gulong handler = 0;
};

// Disposing an object disconnects its handlers, and a binding ends as soon as one of its two is gone.
struct Binding {
    Link direct;
    Link reverse;
    GDestroyNotify destroy_notify;
    gpointer user_data;
    bool ended = false;
};

// A handler's data. GLib keeps it, and so the binding, until the handler has returned for the last time.
struct Watcher {
    std::shared_ptr<Binding> binding;
    Link* link;
};

} // namespace

struct VekBinding : Binding {};
struct VekMutualBinding : Binding {};

static void vek_bind_properties_transfer(const Link& link, gpointer user_data)
{
    Value source(link.source.property->value_type);
    g_object_get_property(link.source.object, link.source.property->name, source.get());

    Value target(link.target.property->value_type);
    const bool result = link.transform ? link.transform(source.get(), target.get(), user_data)
                                       : g_value_transform(source.get(), target.get());
    g_return_if_fail(result);

    g_param_value_validate(link.target.property, target.get());
    g_object_set_property(link.target.object, link.target.property->name, target.get());
}

static bool is_connected(const Link& link)
{
    return link.handler != 0 && g_signal_handler_is_connected(link.source.object, link.handler);
}

static void end_binding(Binding& binding)
{
    if (std::exchange(binding.ended, true))
        return;
    // The record goes with its last handler.
    const Binding last = binding;
    for (const Link& link : {last.direct, last.reverse}) {
        if (is_connected(link))
            g_signal_handler_disconnect(link.source.object, link.handler);
    }
    if (last.destroy_notify)
        last.destroy_notify(last.user_data);
}

static void on_source_changed(Watcher* watcher)
{
    const Binding& binding = *watcher->binding;
    const Link& opposite = watcher->link == &binding.direct ? binding.reverse : binding.direct;
    if (!watcher->link->copies || !is_connected(opposite))
        return;

    g_signal_handler_block(opposite.source.object, opposite.handler);
    vek_bind_properties_transfer(*watcher->link, binding.user_data);
    if (is_connected(opposite))
        g_signal_handler_unblock(opposite.source.object, opposite.handler);
}

static void on_disconnected(gpointer data, GClosure*)
{
    const std::unique_ptr<Watcher> watcher(static_cast<Watcher*>(data));
    watcher->link->handler = 0;
    end_binding(*watcher->binding);
}

static void watch_source(const std::shared_ptr<Binding>& binding, Link& link)
{
    const std::string signal = std::string("notify::") + link.source.property->name;
    link.handler = g_signal_connect_data(link.source.object, signal.c_str(), G_CALLBACK(on_source_changed),
                                         new Watcher{binding, &link}, on_disconnected, G_CONNECT_SWAPPED);
}

static Endpoint find_endpoint(gpointer object, const char* property)
{
    return {G_OBJECT(object), g_object_class_find_property(G_OBJECT_GET_CLASS(object), property)};
}

template <typename Handle>
static Handle* start_binding(const Binding& description)
{
    g_return_val_if_fail(description.direct.source.property != NULL, nullptr);
    g_return_val_if_fail(description.direct.target.property != NULL, nullptr);

    vek_bind_properties_transfer(description.direct, description.user_data);
    const auto binding = std::make_shared<Handle>(Handle{description});
    watch_source(binding, binding->direct);
    watch_source(binding, binding->reverse);
    return binding.get();
}

gboolean vek_binding_transform_negate(const GValue* source, GValue* target, gpointer)
{
    if (!g_value_transform(source, target))
        return FALSE;
    g_value_set_boolean(target, !g_value_get_boolean(target));
    return TRUE;
}

VekBinding* vek_binding_new(gpointer src_object, const char* src_property, gpointer dst_object,
                            const char* dst_property)
{
    return vek_binding_new_full(src_object, src_property, dst_object, dst_property, nullptr, nullptr,
                                nullptr);
}

VekBinding* vek_binding_new_with_negation(gpointer src_object, const char* src_property, gpointer dst_object,
                                          const char* dst_property)
{
    return vek_binding_new_full(src_object, src_property, dst_object, dst_property,
                                vek_binding_transform_negate, nullptr, nullptr);
}

VekBinding* vek_binding_new_full(gpointer src_object, const char* src_property, gpointer dst_object,
                                 const char* dst_property, VekBindingTransform transform,
                                 GDestroyNotify destroy_notify, gpointer user_data)
{
    g_return_val_if_fail(G_IS_OBJECT(src_object), nullptr);
    g_return_val_if_fail(G_IS_OBJECT(dst_object), nullptr);

    const Endpoint source = find_endpoint(src_object, src_property);
    const Endpoint target = find_endpoint(dst_object, dst_property);
    return start_binding<VekBinding>({.direct = {source, target, transform},
                                      .reverse = {.source = target, .copies = false},
                                      .destroy_notify = destroy_notify,
                                      .user_data = user_data});
}

void vek_binding_unbind(VekBinding* binding)
{
    g_return_if_fail(binding != NULL);
    end_binding(*binding);
}

VekMutualBinding* vek_mutual_binding_new(gpointer object1, const char* property1, gpointer object2,
                                         const char* property2)
{
    return vek_mutual_binding_new_full(object1, property1, object2, property2, nullptr, nullptr, nullptr,
                                       nullptr);
}

VekMutualBinding* vek_mutual_binding_new_with_negation(gpointer object1, const char* property1,
                                                       gpointer object2, const char* property2)
{
    return vek_mutual_binding_new_full(object1, property1, object2, property2, vek_binding_transform_negate,
                                       vek_binding_transform_negate, nullptr, nullptr);
}

VekMutualBinding* vek_mutual_binding_new_full(gpointer object1, const char* property1, gpointer object2,
                                              const char* property2, VekBindingTransform transform,
                                              VekBindingTransform reverse_transform,
                                              GDestroyNotify destroy_notify, gpointer user_data)
{
    g_return_val_if_fail(G_IS_OBJECT(object1), nullptr);
    g_return_val_if_fail(G_IS_OBJECT(object2), nullptr);

    const Endpoint first = find_endpoint(object1, property1);
    const Endpoint second = find_endpoint(object2, property2);
    return start_binding<VekMutualBinding>({.direct = {first, second, transform},
                                            .reverse = {second, first, reverse_transform},
                                            .destroy_notify = destroy_notify,
                                            .user_data = user_data});
}

void vek_mutual_binding_unbind(VekMutualBinding* binding)
{
    g_return_if_fail(binding != NULL);
    end_binding(*binding);
}

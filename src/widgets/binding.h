// Bindings keep a property of one object equal to a property of another. Main thread only.
//
// A binding copies the value once when it is made, holds no reference, and ends by itself when either object
// is disposed. The handle is needed only to end it earlier, and is invalid once the binding has ended.
#pragma once

#include <glib-object.h>

struct VekBinding;
struct VekMutualBinding;

// Converts `source` into `target`, which has the target property's type. Null means GLib's own conversion.
using VekBindingTransform = gboolean (*)(const GValue* source, GValue* target, gpointer user_data);

gboolean vek_binding_transform_negate(const GValue* source, GValue* target, gpointer user_data = nullptr);

VekBinding* vek_binding_new(gpointer src_object, const char* src_property, gpointer dst_object,
                            const char* dst_property);
VekBinding* vek_binding_new_with_negation(gpointer src_object, const char* src_property, gpointer dst_object,
                                          const char* dst_property);
// `destroy_notify` is called with `user_data` when the binding ends.
VekBinding* vek_binding_new_full(gpointer src_object, const char* src_property, gpointer dst_object,
                                 const char* dst_property, VekBindingTransform transform,
                                 GDestroyNotify destroy_notify, gpointer user_data);
void vek_binding_unbind(VekBinding* binding);

// Copies both ways, first from object1 to object2, and never echoes a change back.
VekMutualBinding* vek_mutual_binding_new(gpointer object1, const char* property1, gpointer object2,
                                         const char* property2);
VekMutualBinding* vek_mutual_binding_new_with_negation(gpointer object1, const char* property1,
                                                       gpointer object2, const char* property2);
VekMutualBinding* vek_mutual_binding_new_full(gpointer object1, const char* property1, gpointer object2,
                                              const char* property2, VekBindingTransform transform,
                                              VekBindingTransform reverse_transform,
                                              GDestroyNotify destroy_notify, gpointer user_data);
void vek_mutual_binding_unbind(VekMutualBinding* binding);

/*
 * Declares the two signals of the file interface and forwards the public calls to whatever
 * functions the object's class has put in its interface structure. Each getter checks its object,
 * fetches the structure through implementation() and calls the matching slot. The notifications go
 * the other way, as signals that reach the class's own handler and then the connected ones. The
 * list functions at the end give the boxed list type its copy and free operations.
 */
#include "extensions/file_info.h"

#include "base/signal.h"

DEFINE_INTERFACE(KorvelxFileInfo, korvelx_file_info, G_TYPE_OBJECT)

static void korvelx_file_info_default_init(KorvelxFileInfoInterface* iface)
{
    // Each signal is tied to the slot of the same name, so emitting it also calls the implementing
    // class's function; a slot left null is passed over. G_SIGNAL_RUN_FIRST puts that call before
    // ordinary handlers, which then see what it has updated.
    for (const auto& [name, slot] :
         {std::pair{"changed", G_STRUCT_OFFSET(KorvelxFileInfoInterface, changed)},
          std::pair{"renamed", G_STRUCT_OFFSET(KorvelxFileInfoInterface, renamed)}})
        add_signal(iface, name, {}, {.flags = G_SIGNAL_RUN_FIRST, .class_offset = slot});
}

// Callers check the object's type beforehand and call the getter slots without testing them for
// null, so an implementation has to fill in each of those.
static KorvelxFileInfoInterface* implementation(KorvelxFileInfo* file_info)
{
    return interface_of<KorvelxFileInfoInterface>(file_info, KORVELX_TYPE_FILE_INFO);
}

std::string korvelx_file_info_get_name(KorvelxFileInfo* file_info)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), std::string());
    return implementation(file_info)->get_name(file_info);
}

std::string korvelx_file_info_get_uri(KorvelxFileInfo* file_info)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), std::string());
    return implementation(file_info)->get_uri(file_info);
}

std::optional<std::string> korvelx_file_info_get_parent_uri(KorvelxFileInfo* file_info)
{
    // A failed check logs a critical warning and gives the same answer as a file without a parent.
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), std::nullopt);
    return implementation(file_info)->get_parent_uri(file_info);
}

std::string korvelx_file_info_get_uri_scheme(KorvelxFileInfo* file_info)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), std::string());
    return implementation(file_info)->get_uri_scheme(file_info);
}

std::optional<std::string> korvelx_file_info_get_mime_type(KorvelxFileInfo* file_info)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), std::nullopt);
    return implementation(file_info)->get_mime_type(file_info);
}

bool korvelx_file_info_has_mime_type(KorvelxFileInfo* file_info, const char* mime_type)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), false);
    // A null type is turned away here, so the implementation does not have to expect one.
    g_return_val_if_fail(mime_type != NULL, false);
    return implementation(file_info)->has_mime_type(file_info, mime_type);
}

bool korvelx_file_info_is_directory(KorvelxFileInfo* file_info)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), false);
    return implementation(file_info)->is_directory(file_info);
}

Ref<KorvelVfsInfo> korvelx_file_info_get_vfs_info(KorvelxFileInfo* file_info)
{
    g_return_val_if_fail(KORVELX_IS_FILE_INFO(file_info), nullptr);
    return implementation(file_info)->get_vfs_info(file_info);
}

void korvelx_file_info_changed(KorvelxFileInfo* file_info)
{
    g_return_if_fail(KORVELX_IS_FILE_INFO(file_info));
    // Emission is synchronous: the handlers have run by the time this returns.
    g_signal_emit_by_name(file_info, "changed");
}

void korvelx_file_info_renamed(KorvelxFileInfo* file_info)
{
    g_return_if_fail(KORVELX_IS_FILE_INFO(file_info));
    g_signal_emit_by_name(file_info, "renamed");
}

GType korvelx_file_info_list_get_type()
{
    // A type name can be registered just once, so the id is kept in a static, which C++
    // initialises a single time even with several threads.
    static const GType type = g_boxed_type_register_static(
        "KorvelxFileInfoList", reinterpret_cast<GBoxedCopyFunc>(korvelx_file_info_list_copy),
        reinterpret_cast<GBoxedFreeFunc>(korvelx_file_info_list_free));
    return type;
}

GList* korvelx_file_info_list_copy(GList* file_infos)
{
    // Returns the same object with one more reference, so the copy has list nodes of its own but
    // shares the file objects.
    const auto retain_element = [](gconstpointer file_info, gpointer) {
        return g_object_ref(const_cast<gpointer>(file_info));
    };
    return g_list_copy_deep(file_infos, retain_element, nullptr);
}

void korvelx_file_info_list_free(GList* file_infos)
{
    // Drops one reference for each element along with the nodes. A list whose elements are merely
    // borrowed must not come here, as its objects would lose references that others hold. A null
    // list is an empty one and does nothing.
    g_list_free_full(file_infos, g_object_unref);
}

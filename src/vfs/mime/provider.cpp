/*
 * The abstract base of the MIME providers: each public function checks its arguments and then
 * forwards to the function pointer of the same name in the provider's class. The base fills in
 * none of those pointers and the calls do not test them, so a concrete type must set all of them
 * in its class initializer. A failed check logs a critical message and returns the same value as
 * an empty answer: null, 0 or an empty string.
 */
#include "vfs/mime/provider.h"

DEFINE_ABSTRACT_TYPE(KorvelVfsMimeProvider, korvel_vfs_mime_provider, G_TYPE_OBJECT)

static void korvel_vfs_mime_provider_class_init(KorvelVfsMimeProviderClass*) {}

static void korvel_vfs_mime_provider_init(KorvelVfsMimeProvider*) {}

// The one place where the wrappers get the class struct to dispatch through.
static KorvelVfsMimeProviderClass* klass(KorvelVfsMimeProvider* provider)
{
    return class_of<KorvelVfsMimeProviderClass>(provider);
}

// An empty buffer may come with a null pointer, so an implementation must not read the data before
// it looks at the length.
const char* korvel_vfs_mime_provider_lookup_data(KorvelVfsMimeProvider* provider, const void* data,
                                                 gsize length, int* priority)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), nullptr);
    g_return_val_if_fail(data != NULL || length == 0, nullptr);
    // Stands in for a priority the caller does not want, so implementations may write through the
    // pointer without a test.
    int ignored = 0;
    return klass(provider)->lookup_data(provider, data, length, priority ? priority : &ignored);
}

const char* korvel_vfs_mime_provider_lookup_literal(KorvelVfsMimeProvider* provider, const char* name)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), nullptr);
    g_return_val_if_fail(name != NULL, nullptr);
    return klass(provider)->lookup_literal(provider, name);
}

const char* korvel_vfs_mime_provider_lookup_suffix(KorvelVfsMimeProvider* provider, const char* suffix,
                                                   bool ignore_case)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), nullptr);
    g_return_val_if_fail(suffix != NULL, nullptr);
    // The suffix goes on unchanged whatever the flag says; lowering it is left to the
    // implementation.
    return klass(provider)->lookup_suffix(provider, suffix, ignore_case);
}

const char* korvel_vfs_mime_provider_lookup_glob(KorvelVfsMimeProvider* provider, const char* name)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), nullptr);
    g_return_val_if_fail(name != NULL, nullptr);
    return klass(provider)->lookup_glob(provider, name);
}

const char* korvel_vfs_mime_provider_unalias(KorvelVfsMimeProvider* provider, const char* mime_type)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), nullptr);
    g_return_val_if_fail(mime_type != NULL, nullptr);
    return klass(provider)->unalias(provider, mime_type);
}

// When a check fails, `parents` is left untouched and the count is 0, so callers must read only as
// many entries as the count says.
unsigned korvel_vfs_mime_provider_get_parents(KorvelVfsMimeProvider* provider, const char* mime_type,
                                              std::span<const char*> parents)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), 0);
    g_return_val_if_fail(mime_type != NULL, 0);
    return klass(provider)->get_parents(provider, mime_type, parents);
}

std::string korvel_vfs_mime_provider_get_stop_characters(KorvelVfsMimeProvider* provider)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), std::string());
    return klass(provider)->get_stop_characters(provider);
}

gsize korvel_vfs_mime_provider_get_max_buffer_extents(KorvelVfsMimeProvider* provider)
{
    g_return_val_if_fail(KORVEL_VFS_IS_MIME_PROVIDER(provider), 0);
    return klass(provider)->get_max_buffer_extents(provider);
}

#include "base/embedded.h"

#include "base/error.h"
#include "base/owned.h"
#include "base/text.h"

#include <gio/gio.h>

extern "C" GResource* embedded_get_resource();
extern "C" void embedded_register_resource();

std::string_view embedded_file(const char* name)
{
    // The resource is made when it is registered, which happens once, on first use.
    [[maybe_unused]] static const bool registered = (embedded_register_resource(), true);
    Error error;
    const Owned<GBytes, g_bytes_unref> bytes(g_resource_lookup_data(
        embedded_get_resource(), join_path("/", name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, error.out()));
    if (!bytes)
        g_error("%s", error.message());

    // The files are not compressed, so this points into the executable and outlives `bytes`.
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return {data, size};
}

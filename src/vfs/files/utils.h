// Small pieces that the whole file-system layer shares: error records from system error numbers, size texts,
// "~" in typed file names, and percent escapes. Any thread.
#pragma once

#include "base/ref.h"
#include "vfs/files/path.h"

#include <glib-object.h>

#include <optional>
#include <span>
#include <string>

// "1024 B", "1.0 kB", "3.5 MB", "1.2 GB", counted in units of 1024.
std::string korvel_vfs_humanize_size(gint64 size);

// "~" and "~/rest" in the user's home folder, "~name/rest" in that user's; anything else as it is.
std::optional<std::string> korvel_vfs_expand_filename(const char* filename, GError** error);

// A file error whose code follows from the system error and whose message is the system's text.
void _korvel_vfs_set_error_from_errno(GError** error, int errnum);
void _korvel_vfs_set_error_from_current_errno(GError** error);
// The same, with the formatted text, ": " and the system's text as the message.
void _korvel_vfs_set_error_with_errno(GError** error, int errnum, const char* format, ...)
    G_GNUC_PRINTF(3, 4);
void _korvel_vfs_set_error_not_supported(GError** error);

// False, with the not-supported error, when any of the paths is in the trash.
bool _korvel_vfs_check_only_local(std::span<const Ref<KorvelVfsPath>> paths, GError** error);

// Decodes every "%" and two hexadecimal digits. A NUL, one of `illegal_characters` or, with `ascii`, a
// printable ASCII character cannot be escaped.
std::optional<std::string> _korvel_vfs_unescape_rfc2396_string(const char* text,
                                                               const char* illegal_characters, bool ascii,
                                                               GError** error);

GType _korvel_vfs_type_register_static_simple(GType parent, const char* name, guint class_size,
                                              GClassInitFunc class_init, guint instance_size,
                                              GInstanceInitFunc instance_init);

// Unsets the values from the last to the first, and frees the array.
void _korvel_vfs_value_array_free(GValue* values, guint count);

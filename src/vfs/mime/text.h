// Whether the leading bytes of a file look like text: the last resort of detection by content. Any thread.
#pragma once

#include <glib.h>

// UTF-8 passes, even when the buffer's end cuts its last character short; anything else must decode in
// the locale's own encoding to printable characters and white space. A NUL byte is never text.
bool _korvel_vfs_mime_check_text(const void* data, gsize length);

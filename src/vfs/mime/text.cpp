/*
 * Tries the cheap and strict tests first: a NUL byte rules text out, valid UTF-8 settles it, and
 * only then is the data decoded in the locale's encoding. An empty buffer counts as text.
 */
#include "vfs/mime/text.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

// GLib answers -2 for a character that is incomplete but right so far, and -1 for a wrong one. "é"
// is C3 A9, so a buffer that ends after C3 passes.
static bool cut_short_utf8(const char* invalid, const char* end)
{
    return g_utf8_get_char_validated(invalid, end - invalid) == static_cast<gunichar>(-2);
}

static bool looks_like_text_in_locale(const char* data, size_t length)
{
    std::mbstate_t state{};
    for (size_t done = 0; done < length;) {
        wchar_t character = 0;
        const size_t used = std::mbrtowc(&character, data + done, length - done, &state);
        // A result of -2 means that the rest is the start of a longer character.
        if (used == static_cast<size_t>(-2))
            return true;
        if (used == 0 || used == static_cast<size_t>(-1))
            return false;
        if (!std::iswspace(static_cast<wint_t>(character)) && !std::iswprint(static_cast<wint_t>(character)))
            return false;
        done += used;
    }
    return true;
}

bool _korvel_vfs_mime_check_text(const void* data, gsize length)
{
    g_return_val_if_fail(data != NULL || length == 0, false);

    if (length == 0)
        return true;
    const char* text = static_cast<const char*>(data);
    // The validator reports a NUL byte as a character that the end cuts short.
    if (memchr(text, '\0', length))
        return false;
    const char* invalid = nullptr;
    if (g_utf8_validate(text, static_cast<gssize>(length), &invalid))
        return true;
    if (cut_short_utf8(invalid, text + length))
        return true;
    return looks_like_text_in_locale(text, length);
}

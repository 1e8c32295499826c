/*
 * Checks small helpers with tables of inputs and expected results: size texts, tilde expansion,
 * unescaping and the registered enumerations. The cases sit at the edges, such as the last size
 * shown in one unit and the first in the next. Where a helper can fail, the error it reports is
 * checked along with the missing result.
 */
#include "vfs/files/utils.h"

#include "base/error.h"
#include "support/files.h"
#include "vfs/files/enums.h"

#include <gmock/gmock.h>

TEST(VfsUtils, SizesAreShownInUnitsOf1024)
{
    // A unit is left only once 1024 of it are exceeded: 1024 is still "1024 B", while 1025 is "1.0
    // kB". 536870912 is half of 1073741824, which gives the .5 in "5.5 GB". A negative size shows
    // as its low 32 bits, unsigned.
    const struct {
        gint64 size;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1024, "1024 B"},
        {1025, "1.0 kB"},
        {1048576, "1024.0 kB"},
        {1048577, "1.0 MB"},
        {1073741824, "1024.0 MB"},
        {5LL * 1073741824 + 536870912, "5.5 GB"},
        {-1, "4294967295 B"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(korvel_vfs_humanize_size(size), text) << size;
}

TEST(VfsUtils, TildesExpandToHomeFolders)
{
    const struct {
        const char* name;
        // Null stands for "a/b" below the home folder, a path that the loop builds at run time.
        const char* expanded;
    } cases[] = {
        {"~", g_get_home_dir()}, {"~/a/b", nullptr},           {"~root", "/root"},
        {"~root/x", "/root/x"},  {"relative/~", "relative/~"}, {"/abs", "/abs"},
    };
    for (const auto& [name, expanded] : cases) {
        Error error;
        const std::optional<std::string> result = korvel_vfs_expand_filename(name, error.out());
        ASSERT_TRUE(result) << name << ": " << error.message();
        EXPECT_EQ(*result, expanded ? std::string(expanded) : home_path("a/b")) << name;
    }

    Error error;
    // A tilde with a name needs an existing user; the text is not passed through unchanged as
    // "relative/~" is. An empty name is an error too.
    EXPECT_FALSE(korvel_vfs_expand_filename("~no-such-user-here/x", error.out()));
    EXPECT_STREQ(error.message(), "Unknown user \"no-such-user-here\"");
    EXPECT_FALSE(korvel_vfs_expand_filename("", error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
}

TEST(VfsUtils, UnescapingRefusesWhatMustNotBeEscaped)
{
    const struct {
        const char* text;
        // Characters that may not come out of an escape: "%2F" is well formed but would smuggle in
        // a separator. A zero byte is refused even with an empty list, as it would end the string
        // early.
        const char* illegal;
        // When set, an escaped "A" is refused, while an escaped newline is accepted.
        bool ascii;
        const char* result;
    } cases[] = {
        {"a%20b", "/", false, "a b"},   {"%C3%A4%e4", "", false, "\xc3\xa4\xe4"},
        {"a%2Fb", "/", false, nullptr}, {"a%2", "", false, nullptr},
        {"a%", "", false, nullptr},     {"a%zz", "", false, nullptr},
        {"a%00", "", false, nullptr},   {"a%41", "", true, nullptr},
        {"a%0A", "", true, "a\n"},
    };
    for (const auto& [text, illegal, ascii, result] : cases) {
        Error error;
        const std::optional<std::string> unescaped =
            _korvel_vfs_unescape_rfc2396_string(text, illegal, ascii, error.out());
        if (result) {
            EXPECT_EQ(unescaped, result) << text;
        } else {
            EXPECT_FALSE(unescaped) << text;
            EXPECT_STREQ(error.message(), "Invalidly escaped characters");
        }
    }
}

TEST(VfsUtils, EnumerationsAreStoredByTheirNicks)
{
    // Nicks and numbers are pinned because stored settings and callers rely on them. File modes
    // follow the Unix bits: "usr-read" is 0400 octal, which is 256.
    const struct {
        GType type;
        const char* nick;
        const char* name;
        guint value;
    } cases[] = {
        {KORVEL_VFS_TYPE_JOB_RESPONSE, "yes-all", "KORVEL_VFS_JOB_RESPONSE_YES_ALL", 2},
        {KORVEL_VFS_TYPE_MIME_HANDLER_FLAGS, "supports-startup-notify",
         "KORVEL_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY", 4},
        {KORVEL_VFS_TYPE_FILE_MODE, "usr-read", "KORVEL_VFS_FILE_MODE_USR_READ", 256},
        {KORVEL_VFS_TYPE_FILE_FLAGS, "writable", "KORVEL_VFS_FILE_FLAGS_WRITABLE", 16},
        {KORVEL_VFS_TYPE_DEEP_COUNT_FLAGS, "follow-symlinks", "KORVEL_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS",
         1},
        {KORVEL_VFS_TYPE_VOLUME_STATUS, "mountable", "KORVEL_VFS_VOLUME_STATUS_MOUNTABLE", 4},
        {KORVEL_VFS_TYPE_VOLUME_KIND, "audio-cd", "KORVEL_VFS_VOLUME_KIND_AUDIO_CD", 14},
        {KORVEL_VFS_TYPE_FILE_TYPE, "door", "KORVEL_VFS_FILE_TYPE_DOOR", 13},
        {KORVEL_VFS_TYPE_MONITOR_EVENT, "deleted", "KORVEL_VFS_MONITOR_EVENT_DELETED", 2},
        {KORVEL_VFS_TYPE_THUMB_SIZE, "larger", "KORVEL_VFS_THUMB_SIZE_LARGER", 2},
    };
    for (const auto& [type, nick, name, value] : cases) {
        // The value table belongs to the class, so the reference must be held for as long as the
        // found entry is in use.
        gpointer klass = g_type_class_ref(type);
        if (G_TYPE_IS_FLAGS(type)) {
            const GFlagsValue* found = g_flags_get_value_by_nick(G_FLAGS_CLASS(klass), nick);
            ASSERT_TRUE(found) << nick;
            EXPECT_STREQ(found->value_name, name);
            EXPECT_EQ(found->value, value);
        } else {
            const GEnumValue* found = g_enum_get_value_by_nick(G_ENUM_CLASS(klass), nick);
            ASSERT_TRUE(found) << nick;
            EXPECT_STREQ(found->value_name, name);
            // Enumeration values are signed and flags are not; the cast lets one table serve both.
            EXPECT_EQ(guint(found->value), value);
        }
        g_type_class_unref(klass);
    }
}

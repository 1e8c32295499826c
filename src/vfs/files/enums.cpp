/*
 * Registers enumeration and flag types with GLib's type system, so that their values can be looked
 * up by number, name or nick at run time. Each getter passes a short table of numbers and nicks,
 * from which the full constant names are built. The result is kept in a local static, so the first
 * call registers the type and later calls return the same id.
 */
#include "vfs/files/enums.h"

#include <initializer_list>
#include <string>

namespace {

// One row of a table. The nick pointer is passed on to GLib uncopied, so it has to be a string
// literal or something else that lasts as long as the type.
struct Nick {
    guint value;
    const char* nick;
};

} // namespace

// "KORVEL_VFS_FILE_MODE_" and "usr-read" give "KORVEL_VFS_FILE_MODE_USR_READ".
static const char* full_name(const char* prefix, const char* nick)
{
    std::string name = prefix;
    for (const char* c = nick; *c; ++c)
        name += *c == '-' ? '_' : g_ascii_toupper(*c);
    // GLib keeps the pointer, but the local string ends with this call. Interning gives a copy
    // that is never freed.
    return g_intern_string(name.c_str());
}

// The tables live as long as the types, which is for ever.
template <typename Value>
static Value* value_table(const char* prefix, std::initializer_list<Nick> nicks)
{
    // The extra element is zeroed by the braces and marks the end of the table. GLib counts
    // entries up to the first null name and would run past the array without it.
    auto* values = new Value[nicks.size() + 1]{};
    Value* value = values;
    // The cast is needed because GEnumValue holds a signed number and GFlagsValue an unsigned one,
    // and braces do not allow the narrowing.
    for (const Nick& nick : nicks)
        *value++ = {decltype(Value::value)(nick.value), full_name(prefix, nick.nick), nick.nick};
    return values;
}

static GType register_enum(const char* type_name, const char* prefix, std::initializer_list<Nick> nicks)
{
    // GLib does not copy the table, which is why it is never deleted.
    return g_enum_register_static(type_name, value_table<GEnumValue>(prefix, nicks));
}

static GType register_flags(const char* type_name, const char* prefix, std::initializer_list<Nick> nicks)
{
    return g_flags_register_static(type_name, value_table<GFlagsValue>(prefix, nicks));
}

GType korvel_vfs_job_response_get_type()
{
    // A static local is initialised once even when threads race, which matters because a type name
    // can be registered only once. The values are single bits and can be combined: 33 is "yes"
    // with "retry".
    static const GType type =
        register_flags("KorvelVfsJobResponse", "KORVEL_VFS_JOB_RESPONSE_",
                       {{1, "yes"}, {2, "yes-all"}, {4, "no"}, {8, "cancel"}, {16, "no-all"}, {32, "retry"}});
    return type;
}

GType korvel_vfs_mime_handler_flags_get_type()
{
    // The prefix leaves out the word "flags" that the type name has, so the first constant is
    // KORVEL_VFS_MIME_HANDLER_HIDDEN. The prefix is given separately because it cannot be derived
    // from the type name.
    static const GType type = register_flags("KorvelVfsMimeHandlerFlags", "KORVEL_VFS_MIME_HANDLER_",
                                             {{1, "hidden"},
                                              {2, "requires-terminal"},
                                              {4, "supports-startup-notify"},
                                              {8, "supports-multi"},
                                              {16, "supports-uris"}});
    return type;
}

GType korvel_vfs_monitor_event_get_type()
{
    // An enumeration, not flags: the values exclude one another, and 0 is an ordinary value with
    // the nick "changed".
    static const GType type = register_enum("KorvelVfsMonitorEvent", "KORVEL_VFS_MONITOR_EVENT_",
                                            {{0, "changed"}, {1, "created"}, {2, "deleted"}});
    return type;
}

GType korvel_vfs_thumb_size_get_type()
{
    static const GType type = register_enum("KorvelVfsThumbSize", "KORVEL_VFS_THUMB_SIZE_",
                                            {{0, "normal"}, {1, "large"}, {2, "larger"}});
    return type;
}

GType korvel_vfs_deep_count_flags_get_type()
{
    // The entry for 0 gives an empty set a name; without it, g_flags_get_first_value would return
    // null for 0.
    static const GType type = register_flags("KorvelVfsDeepCountFlags", "KORVEL_VFS_DEEP_COUNT_FLAGS_",
                                             {{0, "none"}, {1, "follow-symlinks"}});
    return type;
}

GType korvel_vfs_file_type_get_type()
{
    // The numbers have gaps, so g_enum_get_value returns null for 3 or 5, for example. GLib
    // searches the table by value, and the descending order does no harm.
    static const GType type = register_enum("KorvelVfsFileType", "KORVEL_VFS_FILE_TYPE_",
                                            {{14, "port"},
                                             {13, "door"},
                                             {12, "socket"},
                                             {10, "symlink"},
                                             {8, "regular"},
                                             {6, "blockdev"},
                                             {4, "directory"},
                                             {2, "chardev"},
                                             {1, "fifo"},
                                             {0, "unknown"}});
    return type;
}

GType korvel_vfs_file_mode_get_type()
{
    // The order matters, as g_flags_get_first_value returns the first entry whose bits are all
    // set. 448 is 256 + 128 + 64 and so gives "usr-all", while 384 lacks the 64 and gives
    // "usr-read". If the single bits stood first, the combined entries would never be found that
    // way. The same holds for 56 = 32 + 16 + 8 and 7 = 4 + 2 + 1.
    static const GType type = register_flags("KorvelVfsFileMode", "KORVEL_VFS_FILE_MODE_",
                                             {{2048, "suid"},
                                              {1024, "sgid"},
                                              {512, "sticky"},
                                              {448, "usr-all"},
                                              {256, "usr-read"},
                                              {128, "usr-write"},
                                              {64, "usr-exec"},
                                              {56, "grp-all"},
                                              {32, "grp-read"},
                                              {16, "grp-write"},
                                              {8, "grp-exec"},
                                              {7, "oth-all"},
                                              {4, "oth-read"},
                                              {2, "oth-write"},
                                              {1, "oth-exec"}});
    return type;
}

GType korvel_vfs_file_flags_get_type()
{
    // The values combine by addition of bits: 9 is "symlink" with "readable", and 0 has its own
    // entry.
    static const GType type = register_flags(
        "KorvelVfsFileFlags", "KORVEL_VFS_FILE_FLAGS_",
        {{0, "none"}, {1, "symlink"}, {2, "executable"}, {4, "hidden"}, {8, "readable"}, {16, "writable"}});
    return type;
}

GType korvel_vfs_volume_kind_get_type()
{
    // One value at a time, numbered without gaps from 0 to 16. Dashes in a nick become underscores
    // in the name, so 14 is KORVEL_VFS_VOLUME_KIND_AUDIO_CD.
    static const GType type = register_enum("KorvelVfsVolumeKind", "KORVEL_VFS_VOLUME_KIND_",
                                            {{0, "unknown"},
                                             {1, "cdrom"},
                                             {2, "cdr"},
                                             {3, "cdrw"},
                                             {4, "dvdrom"},
                                             {5, "dvdram"},
                                             {6, "dvdr"},
                                             {7, "dvdrw"},
                                             {8, "dvdplusr"},
                                             {9, "dvdplusrw"},
                                             {10, "floppy"},
                                             {11, "harddisk"},
                                             {12, "usbstick"},
                                             {13, "audio-player"},
                                             {14, "audio-cd"},
                                             {15, "memory-card"},
                                             {16, "removable-disk"}});
    return type;
}

GType korvel_vfs_volume_status_get_type()
{
    // A volume can have several of these at once, for example 3 for "mounted" and "present". There
    // is no entry for 0, so looking up the first value of an empty set gives null.
    static const GType type = register_flags("KorvelVfsVolumeStatus", "KORVEL_VFS_VOLUME_STATUS_",
                                             {{1, "mounted"}, {2, "present"}, {4, "mountable"}});
    return type;
}

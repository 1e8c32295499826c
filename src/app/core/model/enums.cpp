/*
 * Registers the application's enumerations with the GObject type system and converts between zoom
 * levels and icon sizes. Each type getter keeps its type in a function-local static, so the first
 * call registers it and later calls, from whatever thread, return the same id. The getters pass
 * their tables to register_enum; the one for zoom levels goes through register_zoom_level, which
 * also installs a value transform. That transform and both converters rest on level_sizes, whose
 * positions are the zoom levels and whose values must rise.
 */
#include "app/core/model/enums.h"

#include "base/i18n.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// One row of a type's table. GLib keeps the pointers and makes no copies of the strings, so both
// must point to text that lives as long as the program, as literals do.
struct Name {
    int value;
    const char* name;
    const char* nick;
};

} // namespace

// The table lives as long as the type, which is for ever. Its order is that of `names`.
static GType register_enum(const char* type_name, std::initializer_list<Name> names)
{
    // GLib finds the end of the table by an entry whose name is null. The extra element, zeroed by
    // the braces, is that entry: three names make an array of four. The array is never freed,
    // because GLib goes on using it after the registration.
    auto* values = new GEnumValue[names.size() + 1]{};
    std::ranges::transform(names, values, [](const Name& name) {
        return GEnumValue{name.value, name.name, name.nick};
    });
    return g_enum_register_static(type_name, values);
}

GType korvel_renamer_mode_get_type()
{
    // N_ marks a nick for translation and leaves it untranslated here, so whoever shows it has to
    // translate it.
    static const GType type = register_enum(
        "KorvelRenamerMode", {{KORVEL_RENAMER_MODE_NAME, "KORVEL_RENAMER_MODE_NAME", N_("Name only")},
                              {KORVEL_RENAMER_MODE_SUFFIX, "KORVEL_RENAMER_MODE_SUFFIX", N_("Suffix only")},
                              {KORVEL_RENAMER_MODE_BOTH, "KORVEL_RENAMER_MODE_BOTH", N_("Name and Suffix")}});
    return type;
}

GType korvel_color_style_get_type()
{
    static const GType type = register_enum(
        "KorvelColorStyle", {{KORVEL_COLOR_STYLE_SOLID, "KORVEL_COLOR_STYLE_SOLID", "solid"},
                             {KORVEL_COLOR_STYLE_HGRADIENT, "KORVEL_COLOR_STYLE_HGRADIENT", "hgradient"},
                             {KORVEL_COLOR_STYLE_VGRADIENT, "KORVEL_COLOR_STYLE_VGRADIENT", "vgradient"}});
    return type;
}

GType korvel_date_style_get_type()
{
    static const GType type =
        register_enum("KorvelDateStyle", {{KORVEL_DATE_STYLE_SIMPLE, "KORVEL_DATE_STYLE_SIMPLE", "simple"},
                                          {KORVEL_DATE_STYLE_SHORT, "KORVEL_DATE_STYLE_SHORT", "short"},
                                          {KORVEL_DATE_STYLE_LONG, "KORVEL_DATE_STYLE_LONG", "long"},
                                          {KORVEL_DATE_STYLE_ISO, "KORVEL_DATE_STYLE_ISO", "iso"}});
    return type;
}

// Positions in this table are not column numbers: position 8 holds the meta-information column,
// whose value is 12, while the value 8 is the type column at position 9.
GType korvel_column_get_type()
{
    // The order of the table is what a reader of an unknown name falls back to: the last entry.
    static const GType type = register_enum(
        "KorvelColumn", {{KORVEL_COLUMN_DATE_ACCESSED, "KORVEL_COLUMN_DATE_ACCESSED", N_("Date Accessed")},
                         {KORVEL_COLUMN_DATE_MODIFIED, "KORVEL_COLUMN_DATE_MODIFIED", N_("Date Modified")},
                         {KORVEL_COLUMN_GROUP, "KORVEL_COLUMN_GROUP", N_("Group")},
                         {KORVEL_COLUMN_MIME_TYPE, "KORVEL_COLUMN_MIME_TYPE", N_("MIME Type")},
                         {KORVEL_COLUMN_NAME, "KORVEL_COLUMN_NAME", N_("Name")},
                         {KORVEL_COLUMN_OWNER, "KORVEL_COLUMN_OWNER", N_("Owner")},
                         {KORVEL_COLUMN_PERMISSIONS, "KORVEL_COLUMN_PERMISSIONS", N_("Permissions")},
                         {KORVEL_COLUMN_SIZE, "KORVEL_COLUMN_SIZE", N_("Size")},
                         {KORVEL_COLUMN_METAINFO, "KORVEL_COLUMN_METAINFO", N_("MetaInfo")},
                         {KORVEL_COLUMN_TYPE, "KORVEL_COLUMN_TYPE", N_("Type")},
                         {KORVEL_COLUMN_NONE, "KORVEL_COLUMN_NONE", N_("Natural Order")},
                         {KORVEL_COLUMN_FILE, "KORVEL_COLUMN_FILE", N_("File")},
                         {KORVEL_COLUMN_FILE_NAME, "KORVEL_COLUMN_FILE_NAME", N_("File Name")}});
    return type;
}

GType korvel_icon_size_get_type()
{
    static const GType type =
        register_enum("KorvelIconSize", {{KORVEL_ICON_SIZE_SMALLEST, "KORVEL_ICON_SIZE_SMALLEST", "smallest"},
                                         {KORVEL_ICON_SIZE_SMALLER, "KORVEL_ICON_SIZE_SMALLER", "smaller"},
                                         {KORVEL_ICON_SIZE_SMALL, "KORVEL_ICON_SIZE_SMALL", "small"},
                                         {KORVEL_ICON_SIZE_NORMAL, "KORVEL_ICON_SIZE_NORMAL", "normal"},
                                         {KORVEL_ICON_SIZE_LARGE, "KORVEL_ICON_SIZE_LARGE", "large"},
                                         {KORVEL_ICON_SIZE_LARGER, "KORVEL_ICON_SIZE_LARGER", "larger"},
                                         {KORVEL_ICON_SIZE_LARGEST, "KORVEL_ICON_SIZE_LARGEST", "largest"},
                                         {KORVEL_ICON_SIZE_WAV, "KORVEL_ICON_SIZE_WAV", "wav"},
                                         {KORVEL_ICON_SIZE_WAV2, "KORVEL_ICON_SIZE_WAV2", "wav2"},
                                         {KORVEL_ICON_SIZE_WAV3, "KORVEL_ICON_SIZE_WAV3", "wav3"},
                                         {KORVEL_ICON_SIZE_WAV4, "KORVEL_ICON_SIZE_WAV4", "wav4"}});
    return type;
}

GType korvel_recursive_permissions_get_type()
{
    static const GType type =
        register_enum("KorvelRecursivePermissions",
                      {{KORVEL_RECURSIVE_PERMISSIONS_ASK, "KORVEL_RECURSIVE_PERMISSIONS_ASK", "ask"},
                       {KORVEL_RECURSIVE_PERMISSIONS_ALWAYS, "KORVEL_RECURSIVE_PERMISSIONS_ALWAYS", "always"},
                       {KORVEL_RECURSIVE_PERMISSIONS_NEVER, "KORVEL_RECURSIVE_PERMISSIONS_NEVER", "never"}});
    return type;
}

GType korvel_wallpaper_style_get_type()
{
    static const GType type =
        register_enum("KorvelWallpaperStyle",
                      {{KORVEL_WALLPAPER_STYLE_CENTERED, "KORVEL_WALLPAPER_STYLE_CENTERED", "centered"},
                       {KORVEL_WALLPAPER_STYLE_SCALED, "KORVEL_WALLPAPER_STYLE_SCALED", "scaled"},
                       {KORVEL_WALLPAPER_STYLE_STRETCHED, "KORVEL_WALLPAPER_STYLE_STRETCHED", "stretched"},
                       {KORVEL_WALLPAPER_STYLE_TILED, "KORVEL_WALLPAPER_STYLE_TILED", "tiled"}});
    return type;
}

// The icon size of each zoom level, by level.
static constexpr std::array<KorvelIconSize, KORVEL_ZOOM_N_LEVELS> level_sizes = {
    KORVEL_ICON_SIZE_SMALLEST, KORVEL_ICON_SIZE_SMALLER, KORVEL_ICON_SIZE_SMALL,   KORVEL_ICON_SIZE_NORMAL,
    KORVEL_ICON_SIZE_LARGE,    KORVEL_ICON_SIZE_LARGER,  KORVEL_ICON_SIZE_LARGEST, KORVEL_ICON_SIZE_WAV,
    KORVEL_ICON_SIZE_WAV2,     KORVEL_ICON_SIZE_WAV3,    KORVEL_ICON_SIZE_WAV4,
};

// GLib calls this from g_value_transform, with the destination already initialised to the icon
// size type. It lets a zoom level property be bound to an icon size property without a conversion
// function of its own.
static void transform_zoom_level_to_icon_size(const GValue* source, GValue* destination)
{
    const auto level = static_cast<KorvelZoomLevel>(g_value_get_enum(source));
    g_value_set_enum(destination, korvel_zoom_level_to_icon_size(level));
}

static GType register_zoom_level()
{
    const GType type = register_enum("KorvelZoomLevel",
                                     {{KORVEL_ZOOM_LEVEL_SMALLEST, "KORVEL_ZOOM_LEVEL_SMALLEST", "smallest"},
                                      {KORVEL_ZOOM_LEVEL_SMALLER, "KORVEL_ZOOM_LEVEL_SMALLER", "smaller"},
                                      {KORVEL_ZOOM_LEVEL_SMALL, "KORVEL_ZOOM_LEVEL_SMALL", "small"},
                                      {KORVEL_ZOOM_LEVEL_NORMAL, "KORVEL_ZOOM_LEVEL_NORMAL", "normal"},
                                      {KORVEL_ZOOM_LEVEL_LARGE, "KORVEL_ZOOM_LEVEL_LARGE", "large"},
                                      {KORVEL_ZOOM_LEVEL_LARGER, "KORVEL_ZOOM_LEVEL_LARGER", "larger"},
                                      {KORVEL_ZOOM_LEVEL_LARGEST, "KORVEL_ZOOM_LEVEL_LARGEST", "largest"},
                                      {KORVEL_ZOOM_LEVEL_WAV, "KORVEL_ZOOM_LEVEL_WAV", "wav"},
                                      {KORVEL_ZOOM_LEVEL_WAV2, "KORVEL_ZOOM_LEVEL_WAV2", "wav2"},
                                      {KORVEL_ZOOM_LEVEL_WAV3, "KORVEL_ZOOM_LEVEL_WAV3", "wav3"},
                                      {KORVEL_ZOOM_LEVEL_WAV4, "KORVEL_ZOOM_LEVEL_WAV4", "wav4"}});
    // Naming KORVEL_TYPE_ICON_SIZE registers that type first if nobody has asked for it yet. The
    // transform goes one way: none is registered here for turning an icon size into a zoom level.
    g_value_register_transform_func(type, KORVEL_TYPE_ICON_SIZE, transform_zoom_level_to_icon_size);
    return type;
}

GType korvel_zoom_level_get_type()
{
    // The transform is registered inside the static's initialiser, so it is in place before a
    // caller gets the type.
    static const GType type = register_zoom_level();
    return type;
}

KorvelIconSize korvel_zoom_level_to_icon_size(KorvelZoomLevel level)
{
    // Guards the array index. A level outside 0 to 10 logs a critical message and gives 0, which
    // is no icon size of the enumeration.
    g_return_val_if_fail(level >= 0 && level < KORVEL_ZOOM_N_LEVELS, KorvelIconSize());
    return level_sizes[level];
}

KorvelZoomLevel korvel_icon_size_to_zoom_level(int size)
{
    // Binary search for the first size not below the wanted one, which works because level_sizes
    // ascends. A size of 50 passes over 48 and stops at 64, position 4, which is
    // KORVEL_ZOOM_LEVEL_LARGE; an exact 48 stops at position 3; zero and negative sizes give
    // position 0.
    const auto fits =
        std::ranges::lower_bound(level_sizes, size, {}, [](KorvelIconSize s) { return int(s); });
    // Sizes of 1025 and more lie past the last entry; without this case the position would be 11,
    // which is no level.
    if (fits == level_sizes.end())
        return KORVEL_ZOOM_LEVEL_WAV4;
    return static_cast<KorvelZoomLevel>(fits - level_sizes.begin());
}

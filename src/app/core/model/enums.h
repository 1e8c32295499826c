// The application's enumerations, registered with the type system so that they can be property types,
// be stored in settings files by their value names and be shown by their nicks. Any thread.
#pragma once

#include <glib-object.h>

enum KorvelRenamerMode {
    KORVEL_RENAMER_MODE_NAME,
    KORVEL_RENAMER_MODE_SUFFIX,
    KORVEL_RENAMER_MODE_BOTH,
};

enum KorvelColorStyle {
    KORVEL_COLOR_STYLE_SOLID,
    KORVEL_COLOR_STYLE_HGRADIENT,
    KORVEL_COLOR_STYLE_VGRADIENT,
};

enum KorvelDateStyle {
    KORVEL_DATE_STYLE_SIMPLE,
    KORVEL_DATE_STYLE_SHORT,
    KORVEL_DATE_STYLE_LONG,
    KORVEL_DATE_STYLE_ISO,
};

// The columns of a folder's list model. In the type's table the meta-information column stands between size
// and type.
enum KorvelColumn {
    KORVEL_COLUMN_DATE_ACCESSED = 0,
    KORVEL_COLUMN_DATE_MODIFIED = 1,
    KORVEL_COLUMN_GROUP = 2,
    KORVEL_COLUMN_MIME_TYPE = 3,
    KORVEL_COLUMN_NAME = 4,
    KORVEL_COLUMN_OWNER = 5,
    KORVEL_COLUMN_PERMISSIONS = 6,
    KORVEL_COLUMN_SIZE = 7,
    KORVEL_COLUMN_TYPE = 8,
    KORVEL_COLUMN_NONE = 9,
    KORVEL_COLUMN_FILE = 10,
    KORVEL_COLUMN_FILE_NAME = 11,
    KORVEL_COLUMN_METAINFO = 12,
};

// Icon sizes in pixels.
enum KorvelIconSize {
    KORVEL_ICON_SIZE_SMALLEST = 16,
    KORVEL_ICON_SIZE_SMALLER = 24,
    KORVEL_ICON_SIZE_SMALL = 36,
    KORVEL_ICON_SIZE_NORMAL = 48,
    KORVEL_ICON_SIZE_LARGE = 64,
    KORVEL_ICON_SIZE_LARGER = 96,
    KORVEL_ICON_SIZE_LARGEST = 128,
    KORVEL_ICON_SIZE_WAV = 256,
    KORVEL_ICON_SIZE_WAV2 = 384,
    KORVEL_ICON_SIZE_WAV3 = 512,
    KORVEL_ICON_SIZE_WAV4 = 1024,
};

// Whether a change of permissions on a folder goes to its contents too.
enum KorvelRecursivePermissions {
    KORVEL_RECURSIVE_PERMISSIONS_ASK,
    KORVEL_RECURSIVE_PERMISSIONS_ALWAYS,
    KORVEL_RECURSIVE_PERMISSIONS_NEVER,
};

enum KorvelWallpaperStyle {
    KORVEL_WALLPAPER_STYLE_CENTERED,
    KORVEL_WALLPAPER_STYLE_SCALED,
    KORVEL_WALLPAPER_STYLE_STRETCHED,
    KORVEL_WALLPAPER_STYLE_TILED,
};

enum KorvelZoomLevel {
    KORVEL_ZOOM_LEVEL_SMALLEST,
    KORVEL_ZOOM_LEVEL_SMALLER,
    KORVEL_ZOOM_LEVEL_SMALL,
    KORVEL_ZOOM_LEVEL_NORMAL,
    KORVEL_ZOOM_LEVEL_LARGE,
    KORVEL_ZOOM_LEVEL_LARGER,
    KORVEL_ZOOM_LEVEL_LARGEST,
    KORVEL_ZOOM_LEVEL_WAV,
    KORVEL_ZOOM_LEVEL_WAV2,
    KORVEL_ZOOM_LEVEL_WAV3,
    KORVEL_ZOOM_LEVEL_WAV4,
};

inline constexpr int KORVEL_ZOOM_N_LEVELS = KORVEL_ZOOM_LEVEL_WAV4 + 1;

#define KORVEL_TYPE_RENAMER_MODE (korvel_renamer_mode_get_type())
#define KORVEL_TYPE_COLOR_STYLE (korvel_color_style_get_type())
#define KORVEL_TYPE_DATE_STYLE (korvel_date_style_get_type())
#define KORVEL_TYPE_COLUMN (korvel_column_get_type())
#define KORVEL_TYPE_ICON_SIZE (korvel_icon_size_get_type())
#define KORVEL_TYPE_RECURSIVE_PERMISSIONS (korvel_recursive_permissions_get_type())
#define KORVEL_TYPE_WALLPAPER_STYLE (korvel_wallpaper_style_get_type())
#define KORVEL_TYPE_ZOOM_LEVEL (korvel_zoom_level_get_type())

GType korvel_renamer_mode_get_type();
GType korvel_color_style_get_type();
GType korvel_date_style_get_type();
GType korvel_column_get_type();
GType korvel_icon_size_get_type();
GType korvel_recursive_permissions_get_type();
GType korvel_wallpaper_style_get_type();
// Also teaches the type system to turn a zoom level into its icon size.
GType korvel_zoom_level_get_type();

KorvelIconSize korvel_zoom_level_to_icon_size(KorvelZoomLevel level);
// The smallest level whose icons are at least `size` pixels, and the largest level for larger sizes.
KorvelZoomLevel korvel_icon_size_to_zoom_level(int size);

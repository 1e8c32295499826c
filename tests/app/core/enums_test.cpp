/*
 * Checks how strings become enumeration, boolean and number values through GValue transformations,
 * and how zoom levels and icon sizes convert into each other. The string tests go through
 * read_as(), which transforms a string value into one of the wanted type, and read_number(), which
 * widens the result to 64 bits so that one comparison serves all the types. Transformations are
 * registered for the whole process, so what one test registers is still there for those that run
 * after it.
 */
#include "app/core/model/enums.h"

#include "app/core/model/value_transforms.h"
#include "base/value.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>

namespace {

class Transforms : public testing::Test {
protected:
    // Runs before each test of the suite, so registering must bear being repeated.
    Transforms() { korvel_g_value_register_transforms(); }
};

// The value that `text` becomes in a value of `type`.
Value read_as(GType type, const char* text)
{
    Value source(G_TYPE_STRING);
    g_value_set_string(source.get(), text);
    Value result(type);
    // The ASSERT macros need a function that returns void, so a failed transformation is only
    // recorded here and the untouched result is returned.
    EXPECT_TRUE(g_value_transform(source.get(), result.get())) << g_type_name(type) << " from " << text;
    return result;
}

gint64 read_number(GType type, const char* text)
{
    return detail::get_integer(read_as(type, text).get());
}

} // namespace

TEST_F(Transforms, EnumerationsAreReadByValueNameAndOtherwiseTakeTheLastOfTheTable)
{
    // Only the full value name, in its exact case, is recognised. A nick such as "large", a number
    // such as "16" or an unknown name such as the one ending in CENTRED falls back to the last
    // entry of that type's table.
    const struct {
        GType type;
        const char* text;
        int expected;
    } cases[] = {
        {KORVEL_TYPE_ZOOM_LEVEL, "KORVEL_ZOOM_LEVEL_LARGE", KORVEL_ZOOM_LEVEL_LARGE},
        {KORVEL_TYPE_ZOOM_LEVEL, "large", KORVEL_ZOOM_LEVEL_WAV4},
        {KORVEL_TYPE_ZOOM_LEVEL, "korvel_zoom_level_large", KORVEL_ZOOM_LEVEL_WAV4},
        {KORVEL_TYPE_COLUMN, "KORVEL_COLUMN_METAINFO", KORVEL_COLUMN_METAINFO},
        {KORVEL_TYPE_COLUMN, "KORVEL_COLUMN_TYPE", KORVEL_COLUMN_TYPE},
        // The last of the table, which is not the largest value.
        {KORVEL_TYPE_COLUMN, "", KORVEL_COLUMN_FILE_NAME},
        {KORVEL_TYPE_ICON_SIZE, "KORVEL_ICON_SIZE_WAV2", KORVEL_ICON_SIZE_WAV2},
        {KORVEL_TYPE_ICON_SIZE, "16", KORVEL_ICON_SIZE_WAV4},
        {KORVEL_TYPE_DATE_STYLE, "KORVEL_DATE_STYLE_SHORT", KORVEL_DATE_STYLE_SHORT},
        {KORVEL_TYPE_RECURSIVE_PERMISSIONS, "KORVEL_RECURSIVE_PERMISSIONS_NEVER",
         KORVEL_RECURSIVE_PERMISSIONS_NEVER},
        {KORVEL_TYPE_RECURSIVE_PERMISSIONS, "always", KORVEL_RECURSIVE_PERMISSIONS_NEVER},
        {KORVEL_TYPE_RENAMER_MODE, "KORVEL_RENAMER_MODE_SUFFIX", KORVEL_RENAMER_MODE_SUFFIX},
        {KORVEL_TYPE_COLOR_STYLE, "KORVEL_COLOR_STYLE_HGRADIENT", KORVEL_COLOR_STYLE_HGRADIENT},
        {KORVEL_TYPE_WALLPAPER_STYLE, "KORVEL_WALLPAPER_STYLE_SCALED", KORVEL_WALLPAPER_STYLE_SCALED},
        {KORVEL_TYPE_WALLPAPER_STYLE, "KORVEL_WALLPAPER_STYLE_CENTRED", KORVEL_WALLPAPER_STYLE_TILED},
        {GTK_TYPE_SORT_TYPE, "GTK_SORT_DESCENDING", GTK_SORT_DESCENDING},
    };
    for (const auto& [type, text, expected] : cases)
        EXPECT_EQ(read_number(type, text), expected) << g_type_name(type) << " from \"" << text << '"';
}

TEST_F(Transforms, OnlyFalseIsFalse)
{
    // The match is exact: lower case, "0", an empty string and even a leading space all read as
    // true.
    EXPECT_EQ(read_number(G_TYPE_BOOLEAN, "FALSE"), false);
    for (const char* text : {"TRUE", "false", "False", "0", "", "no", " FALSE"})
        EXPECT_EQ(read_number(G_TYPE_BOOLEAN, text), true) << '"' << text << '"';
}

TEST_F(Transforms, NumbersAreReadAsDecimalsAndNegativeUnsignedOnesWrapAround)
{
    EXPECT_EQ(read_number(G_TYPE_INT, "-42"), -42);
    // A leading zero does not mean octal, which would give 120.
    EXPECT_EQ(read_number(G_TYPE_INT, "0170"), 170);
    // Reading stops at the first character that is not a digit.
    EXPECT_EQ(read_number(G_TYPE_INT, "12px"), 12);
    EXPECT_EQ(read_number(G_TYPE_UINT, "500"), 500);
    // The 64-bit result holds 4294967295 as it is, so the wrapped value can be compared without
    // becoming -1 again.
    EXPECT_EQ(read_number(G_TYPE_UINT, "-1"), G_MAXUINT);
}

TEST(TransformsAtStart, KeepTransformationsThatExistAlready)
{
    // A constant answer that no parsing of "1" could give shows which function ran.
    const GValueTransform own = [](const GValue*, GValue* destination) { g_value_set_int(destination, 7); };
    g_value_register_transform_func(G_TYPE_STRING, G_TYPE_INT, own);
    korvel_g_value_register_transforms();
    EXPECT_EQ(read_number(G_TYPE_INT, "1"), 7);
    // The transformation to unsigned had no earlier owner here, so it is the registered one that
    // reads the 1.
    EXPECT_EQ(read_number(G_TYPE_UINT, "1"), 1);
}

TEST(Enumerations, NicksNameTheValuesForShowing)
{
    const struct {
        GType type;
        const char* nick;
        int expected;
    } cases[] = {
        {KORVEL_TYPE_RENAMER_MODE, "Name and Suffix", KORVEL_RENAMER_MODE_BOTH},
        {KORVEL_TYPE_COLUMN, "Natural Order", KORVEL_COLUMN_NONE},
        {KORVEL_TYPE_COLUMN, "MIME Type", KORVEL_COLUMN_MIME_TYPE},
        {KORVEL_TYPE_ICON_SIZE, "wav3", KORVEL_ICON_SIZE_WAV3},
        {KORVEL_TYPE_DATE_STYLE, "iso", KORVEL_DATE_STYLE_ISO},
        {KORVEL_TYPE_ZOOM_LEVEL, "smaller", KORVEL_ZOOM_LEVEL_SMALLER},
    };
    for (const auto& [type, nick, expected] : cases) {
        // The class holds the table of values and may not exist until it is referenced. The found
        // entry points into that table, so it is read before the reference is given back.
        auto* klass = G_ENUM_CLASS(g_type_class_ref(type));
        const GEnumValue* value = g_enum_get_value_by_nick(klass, nick);
        ASSERT_TRUE(value) << nick;
        EXPECT_EQ(value->value, expected) << nick;
        g_type_class_unref(klass);
    }
}

TEST(Enumerations, ZoomLevelsAndIconSizesMapBothWays)
{
    // A size between two levels goes to the larger one: 16 is still the smallest level and 17
    // already the next, as with 48 and 49. Sizes beyond either end take the first or last level.
    const std::pair<int, KorvelZoomLevel> sizes[] = {
        {0, KORVEL_ZOOM_LEVEL_SMALLEST}, {16, KORVEL_ZOOM_LEVEL_SMALLEST}, {17, KORVEL_ZOOM_LEVEL_SMALLER},
        {48, KORVEL_ZOOM_LEVEL_NORMAL},  {49, KORVEL_ZOOM_LEVEL_LARGE},    {1024, KORVEL_ZOOM_LEVEL_WAV4},
        {2000, KORVEL_ZOOM_LEVEL_WAV4},
    };
    for (const auto& [size, level] : sizes)
        EXPECT_EQ(korvel_icon_size_to_zoom_level(size), level) << size;

    // Each level must survive the way to a size and back, and the GValue transformation must agree
    // with the plain function.
    for (int level = 0; level < KORVEL_ZOOM_N_LEVELS; ++level) {
        const KorvelIconSize size = korvel_zoom_level_to_icon_size(KorvelZoomLevel(level));
        EXPECT_EQ(korvel_icon_size_to_zoom_level(size), level);

        Value zoom(KORVEL_TYPE_ZOOM_LEVEL);
        g_value_set_enum(zoom.get(), level);
        Value pixels(KORVEL_TYPE_ICON_SIZE);
        ASSERT_TRUE(g_value_transform(zoom.get(), pixels.get()));
        EXPECT_EQ(g_value_get_enum(pixels.get()), size);
    }
}

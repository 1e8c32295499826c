/*
 * Fixes what the rest of the program relies on in the renamer module: its types, the names and
 * labels of its enumerations, and the properties and signals of its renamers. Expected values are
 * written out in tables and compared with what GObject reports at run time. Renamers come from the
 * fixture, whose first call also registers the module's types. Where behaviour counts, handlers
 * for "changed" and "notify" write into one list, which shows both how often and in which order
 * they were emitted.
 */
#include "base/property.h"
#include "base/signal.h"
#include "base/value.h"
#include "plugins/renamers/enums.h"
#include "plugins/renamers/extension.h"
#include "plugins/renamers/provider.h"
#include "plugins/renamers/remove_renamer.h"
#include "renamers_fixture.h"
#include "support/display.h"
#include "support/logs.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing::Pair;

// Both sets are alive at the same time while they are compared, so equal pointers could not come
// from memory that was freed and used again.
TEST(RenamerPlugin, OffersOneProviderWhoseRenamersAreNewOnEveryRequest)
{
    start_toolkit();
    const RenamerList first = make_renamers();
    std::vector<std::pair<std::string, std::string>> kinds;
    for (const Ref<KorvelxRenamer>& renamer : first)
        kinds.emplace_back(G_OBJECT_TYPE_NAME(renamer.get()), korvelx_renamer_get_name(renamer.get()));
    // The order is part of the expectation, not just the contents.
    EXPECT_THAT(kinds, ElementsAre(Pair("KorvelSbrDateRenamer", "Insert Date / Time"),
                                   Pair("KorvelSbrCaseRenamer", "Uppercase / Lowercase"),
                                   Pair("KorvelSbrInsertRenamer", "Insert / Overwrite"),
                                   Pair("KorvelSbrNumberRenamer", "Numbering"),
                                   Pair("KorvelSbrRemoveRenamer", "Remove Characters"),
                                   Pair("KorvelSbrReplaceRenamer", "Search & Replace")));

    // Two dialogs never share a page.
    const RenamerList second = make_renamers();
    // Fatal, since the loop below indexes the list up to 5.
    ASSERT_EQ(second.size(), 6);
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_NE(first[n].get(), second[n].get());
        // Renamers are widgets and start out with a floating reference. Not floating and a count
        // of 1 means that the list holds the one reference and that nothing else keeps the
        // renamer.
        EXPECT_FALSE(g_object_is_floating(second[n].get()));
        EXPECT_EQ(G_OBJECT(second[n].get())->ref_count, 1);
    }

    const GType* types = nullptr;
    gint count = 0;
    korvel_sbr_extension_list_types(&types, &count);
    ASSERT_EQ(count, 1);
    // The module lists its provider alone. The renamers and enumerations are registered as well,
    // but are reached through the provider.
    EXPECT_EQ(types[0], KORVEL_SBR_TYPE_PROVIDER);
    EXPECT_TRUE(g_type_is_a(types[0], KORVELX_TYPE_RENAMER_PROVIDER));
    // The types belong to the module, which the type system knows as their plug-in.
    EXPECT_NE(g_type_get_plugin(KORVEL_SBR_TYPE_REMOVE_RENAMER), nullptr);
    // Types registered statically have no plug-in, so a null here would mean that the type was not
    // registered through the module.
    EXPECT_NE(g_type_get_plugin(KORVEL_SBR_TYPE_OFFSET_MODE), nullptr);
}

// The settings file keeps enumerations by their value names: these are a file format.
TEST(RenamerPlugin, RegistersTheSharedEnumerationsWithTheirStoredNamesAndLabels)
{
    start_toolkit();
    // Called for its effect, and the set is dropped at once. It has to come before the table,
    // because the type macros in there have valid values only after the module has registered its
    // types.
    make_renamers();
    const struct {
        GType type;
        const char* type_name;
        std::vector<std::pair<std::string, std::string>> values;
    } cases[] = {
        {KORVEL_SBR_TYPE_CASE_RENAMER_MODE,
         "KorvelSbrCaseRenamerMode",
         {{"KORVEL_SBR_CASE_RENAMER_MODE_LOWER", "lowercase"},
          {"KORVEL_SBR_CASE_RENAMER_MODE_UPPER", "UPPERCASE"},
          {"KORVEL_SBR_CASE_RENAMER_MODE_CAMEL", "Camelcase"}}},
        {KORVEL_SBR_TYPE_INSERT_MODE,
         "KorvelSbrInsertMode",
         {{"KORVEL_SBR_INSERT_MODE_INSERT", "Insert"}, {"KORVEL_SBR_INSERT_MODE_OVERWRITE", "Overwrite"}}},
        {KORVEL_SBR_TYPE_NUMBER_MODE,
         "KorvelSbrNumberMode",
         {{"KORVEL_SBR_NUMBER_MODE_123", "1, 2, 3, ..."},
          {"KORVEL_SBR_NUMBER_MODE_010203", "01, 02, 03, ..."},
          {"KORVEL_SBR_NUMBER_MODE_001002003", "001, 002, 003, ..."},
          {"KORVEL_SBR_NUMBER_MODE_000100020003", "0001, 0002, 0003, ..."},
          {"KORVEL_SBR_NUMBER_MODE_ABC", "a, b, c, d, ..."}}},
        {KORVEL_SBR_TYPE_OFFSET_MODE,
         "KorvelSbrOffsetMode",
         {{"KORVEL_SBR_OFFSET_MODE_LEFT", "From the front (left)"},
          {"KORVEL_SBR_OFFSET_MODE_RIGHT", "From the back (right)"}}},
        {KORVEL_SBR_TYPE_TEXT_MODE,
         "KorvelSbrTextMode",
         {{"KORVEL_SBR_TEXT_MODE_OTN", "Old Name - Text - Number"},
          {"KORVEL_SBR_TEXT_MODE_NTO", "Number - Text - Old Name"},
          {"KORVEL_SBR_TEXT_MODE_TN", "Text - Number"},
          {"KORVEL_SBR_TEXT_MODE_NT", "Number - Text"}}},
        {KORVEL_SBR_TYPE_DATE_MODE,
         "KorvelSbrDateMode",
         {{"KORVEL_SBR_DATE_MODE_NOW", "Current"},
          {"KORVEL_SBR_DATE_MODE_ATIME", "Date Accessed"},
          {"KORVEL_SBR_DATE_MODE_MTIME", "Date Modified"}}},
    };
    for (const auto& [type, type_name, values] : cases) {
        EXPECT_STREQ(g_type_name(type), type_name);
        // Taking a reference creates the class if nobody has used it yet; it is given back after
        // the comparison.
        GEnumClass* klass = G_ENUM_CLASS(g_type_class_ref(type));
        std::vector<std::pair<std::string, std::string>> registered;
        for (guint n = 0; n < klass->n_values; ++n) {
            // Values run from 0 without gaps, so a value can also serve as a row number in a combo
            // box.
            EXPECT_EQ(klass->values[n].value, int(n));
            // The nick carries the label that users read, while the value name is the stored form.
            registered.emplace_back(klass->values[n].value_name, klass->values[n].value_nick);
        }
        EXPECT_EQ(registered, values) << type_name;
        g_type_class_unref(klass);
    }
}

TEST(RenamerPlugin, ASettingThatChangesIsAnnouncedOnceAndKeptUnderItsOptionName)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrRemoveRenamer");
    auto* remove = KORVEL_SBR_REMOVE_RENAMER(renamer.get());
    // Declared before the connections, so it is destroyed after them and the handlers have a list
    // to write to as long as they are connected.
    std::vector<std::string> heard;
    const Connection changed =
        connect_signal(renamer.get(), "changed", [&] { heard.emplace_back("changed"); });
    const Connection notified =
        connect_signal(renamer.get(), "notify", [&](GParamSpec* pspec) { heard.emplace_back(pspec->name); });

    korvel_sbr_remove_renamer_set_end_offset_mode(remove, KORVEL_SBR_OFFSET_MODE_RIGHT);
    // The same value again: the list below has one pair of entries for this setting, so the second
    // call has to be silent.
    korvel_sbr_remove_renamer_set_end_offset_mode(remove, KORVEL_SBR_OFFSET_MODE_RIGHT);
    // The arguments are variadic, so the literal has to have the type of the property, guint, and
    // a null ends the list.
    g_object_set(renamer.get(), "start-offset", 2u, nullptr);
    // "changed" comes before the property's notification, through the setter as well as through
    // g_object_set.
    EXPECT_THAT(heard, ElementsAre("changed", "end-offset-mode", "changed", "start-offset"));

    RenamerSettings settings;
    korvelx_renamer_save(renamer.get(), settings);
    // All four settings are saved, including the two that still have their defaults. The key is
    // the property name in another spelling: "end-offset" becomes "EndOffset".
    EXPECT_THAT(settings,
                ElementsAre(Pair("EndOffset", "1"), Pair("EndOffsetMode", "KORVEL_SBR_OFFSET_MODE_RIGHT"),
                            Pair("StartOffset", "2"),
                            Pair("StartOffsetMode", "KORVEL_SBR_OFFSET_MODE_LEFT")));

    const Ref<KorvelxRenamer> restored = make_renamer("KorvelSbrRemoveRenamer");
    korvelx_renamer_load(restored.get(), settings);
    // From the third character up to the last one.
    EXPECT_EQ(process(restored.get(), "photo"), "pho");

    // Has to exist before the call that logs. The text is the type check in the setter, which a
    // renamer of another kind must fail.
    const ExpectLog refused("KORVEL_SBR_IS_REMOVE_RENAMER");
    const Ref<KorvelxRenamer> other = make_renamer("KorvelSbrCaseRenamer");
    // A plain cast, because the checking macro would log a message of its own before the setter is
    // reached.
    korvel_sbr_remove_renamer_set_start_offset(reinterpret_cast<KorvelSbrRemoveRenamer*>(other.get()), 1);
}

// The settings are the renamers' properties: the dialog binds its controls to them, the settings file keeps
// them by name, and the model recomputes on "changed".
TEST(RenamerPlugin, EverySettingKeepsItsTypeDefaultAndFlagsAndIsAnnouncedOnlyWhenItChanges)
{
    start_toolkit();
    // The default is kept as text: the value name for an enumeration, otherwise what
    // g_strdup_value_contents prints, which puts strings in quotes. The last field says whether
    // the property is also set during construction.
    struct Setting {
        std::string name;
        std::string type;
        std::string default_value;
        bool construct;
    };
    // Settings are listed by name in alphabetical order, because they are matched by position with
    // the sorted properties below. A new property has to be put in its place, not at the end.
    const std::vector<std::pair<const char*, std::vector<Setting>>> cases = {
        {"KorvelSbrCaseRenamer",
         {{"mode", "KorvelSbrCaseRenamerMode", "KORVEL_SBR_CASE_RENAMER_MODE_LOWER", false}}},
        {"KorvelSbrDateRenamer",
         {{"format", "gchararray", "\"%Y%m%d\"", true},
          {"mode", "KorvelSbrDateMode", "KORVEL_SBR_DATE_MODE_NOW", false},
          {"offset", "guint", "0", false},
          {"offset-mode", "KorvelSbrOffsetMode", "KORVEL_SBR_OFFSET_MODE_LEFT", false}}},
        {"KorvelSbrInsertRenamer",
         {{"mode", "KorvelSbrInsertMode", "KORVEL_SBR_INSERT_MODE_INSERT", false},
          {"offset", "guint", "0", false},
          {"offset-mode", "KorvelSbrOffsetMode", "KORVEL_SBR_OFFSET_MODE_LEFT", false},
          {"text", "gchararray", "\"\"", false}}},
        {"KorvelSbrNumberRenamer",
         {{"mode", "KorvelSbrNumberMode", "KORVEL_SBR_NUMBER_MODE_123", false},
          {"start", "gchararray", "\"1\"", true},
          {"text", "gchararray", "\". \"", true},
          {"text-mode", "KorvelSbrTextMode", "KORVEL_SBR_TEXT_MODE_NTO", true}}},
        {"KorvelSbrRemoveRenamer",
         {{"end-offset", "guint", "1", true},
          {"end-offset-mode", "KorvelSbrOffsetMode", "KORVEL_SBR_OFFSET_MODE_LEFT", false},
          {"start-offset", "guint", "0", false},
          {"start-offset-mode", "KorvelSbrOffsetMode", "KORVEL_SBR_OFFSET_MODE_LEFT", false}}},
        {"KorvelSbrReplaceRenamer",
         {{"case-sensitive", "gboolean", "FALSE", false},
          {"pattern", "gchararray", "\"\"", false},
          {"regexp", "gboolean", "FALSE", false},
          {"replacement", "gchararray", "\"\"", false}}},
    };
    for (const auto& [type_name, settings] : cases) {
        SCOPED_TRACE(type_name);
        const Ref<KorvelxRenamer> renamer = make_renamer(type_name);
        guint count = 0;
        GParamSpec** specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(renamer.get()), &count);
        std::vector<GParamSpec*> own;
        // The class also lists what it inherits from its base classes and interfaces. The owner
        // type picks out the properties that this renamer itself declares.
        for (guint n = 0; n < count; ++n) {
            if (specs[n]->owner_type == G_OBJECT_TYPE(renamer.get()))
                own.push_back(specs[n]);
        }
        // Frees the array alone. The specs belong to the class, which the renamer keeps alive.
        g_free(specs);
        std::ranges::sort(own, [](GParamSpec* a, GParamSpec* b) { return g_strcmp0(a->name, b->name) < 0; });
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(own.size(), settings.size());

        std::vector<std::string> heard;
        // Connected after construction, so the values set while the object was built are not
        // heard.
        const Connection changed =
            connect_signal(renamer.get(), "changed", [&] { heard.emplace_back("changed"); });
        const Connection notified = connect_signal(
            renamer.get(), "notify", [&](GParamSpec* pspec) { heard.emplace_back(pspec->name); });
        // Each round writes one property and leaves it changed. The others are untouched, so each
        // still has its default when its turn comes.
        for (std::size_t n = 0; n < own.size(); ++n) {
            GParamSpec* spec = own[n];
            const Setting& setting = settings[n];
            EXPECT_EQ(spec->name, setting.name);
            EXPECT_STREQ(g_type_name(spec->value_type), setting.type.c_str()) << setting.name;
            // The mask limits the comparison to access and construction; other flags may differ
            // without failing the test.
            EXPECT_EQ(spec->flags & (G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_CONSTRUCT_ONLY),
                      setting.construct ? param_construct : G_PARAM_READWRITE)
                << setting.name;
            // GObject returns the property's name when no nick was given. Together with the null
            // blurb this says that the property has neither.
            EXPECT_EQ(g_param_spec_get_nick(spec), setting.name);
            EXPECT_EQ(g_param_spec_get_blurb(spec), nullptr) << setting.name;
            const GValue* default_value = g_param_spec_get_default_value(spec);
            const std::string shown =
                G_IS_PARAM_SPEC_ENUM(spec)
                    ? g_enum_get_value(G_PARAM_SPEC_ENUM(spec)->enum_class, g_value_get_enum(default_value))
                          ->value_name
                    : take_string(g_strdup_value_contents(default_value));
            EXPECT_EQ(shown, setting.default_value) << setting.name;
            if (G_IS_PARAM_SPEC_UINT(spec)) {
                // The whole guint range is allowed, so an offset may lie beyond the end of a name.
                EXPECT_EQ(G_PARAM_SPEC_UINT(spec)->minimum, 0u) << setting.name;
                EXPECT_EQ(G_PARAM_SPEC_UINT(spec)->maximum, G_MAXUINT) << setting.name;
            }

            // A value other than the default, as the dialog's controls would write it.
            Value other(spec->value_type);
            // Each choice differs from the defaults in the table: the largest enumeration value is
            // above each default, 7 is neither 0 nor 1, and no string defaults to "x". Otherwise
            // the first write would change nothing and there would be no signal to check.
            if (G_IS_PARAM_SPEC_ENUM(spec))
                g_value_set_enum(other.get(), G_PARAM_SPEC_ENUM(spec)->enum_class->maximum);
            else if (G_IS_PARAM_SPEC_UINT(spec))
                g_value_set_uint(other.get(), 7);
            else if (G_IS_PARAM_SPEC_BOOLEAN(spec))
                g_value_set_boolean(other.get(), TRUE);
            else
                g_value_set_string(other.get(), "x");
            // Drops what earlier rounds left in the list.
            heard.clear();
            g_object_set_property(G_OBJECT(renamer.get()), spec->name, other.get());
            // Exactly one signal of each kind, with "changed" first.
            EXPECT_THAT(heard, ElementsAre("changed", setting.name));
            heard.clear();
            g_object_set_property(G_OBJECT(renamer.get()), spec->name, other.get());
            // For a repeated value just "changed" is ruled out. GObject itself may notify whenever
            // a property is written through it, so a notification is allowed here.
            EXPECT_THAT(heard, Not(Contains("changed"))) << setting.name;
            Value read(spec->value_type);
            g_object_get_property(G_OBJECT(renamer.get()), spec->name, read.get());
            // Compares by the rules of the property's own type, where 0 means equal, and so shows
            // that the value was stored and not merely announced.
            EXPECT_EQ(g_param_values_cmp(spec, read.get(), other.get()), 0) << setting.name;
        }
    }
}

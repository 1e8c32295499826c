/*
 * Checks the property page and the renamer base type through their functions and GObject
 * properties. The page tests swap its label between text and widget and measure an empty page. The
 * renamer tests derive a small type with two properties, whose results show which values were set
 * or loaded. Tests that create widgets call start_toolkit() first.
 */
#include "base/property.h"
#include "extensions/property_page.h"
#include "extensions/renamer.h"
#include "fixtures.h"
#include "support/display.h"
#include "support/logs.h"

#include <gmock/gmock.h>

TEST(PropertyPage, TheLabelFollowsTheLabelWidget)
{
    start_toolkit();
    // A new widget has a floating reference; sinking it makes this Ref an owner.
    const Ref<GtkWidget> page = sink(korvelx_property_page_new("General"));
    auto* self = KORVELX_PROPERTY_PAGE(page.get());
    EXPECT_STREQ(korvelx_property_page_get_label(self), "General");
    EXPECT_TRUE(GTK_IS_LABEL(korvelx_property_page_get_label_widget(self)));

    int notified = 0;
    // Without a property name in the signal, the handler runs for each property notified. The
    // swapped connection passes the counter as its first argument.
    g_signal_connect_swapped(page.get(), "notify", G_CALLBACK(+[](int* count) { ++*count; }), &notified);
    korvelx_property_page_set_label_widget(self, gtk_image_new());
    EXPECT_EQ(korvelx_property_page_get_label(self), nullptr);
    // One call announces two changes. The label text is gone because an image has none.
    EXPECT_EQ(notified, 2);

    const Ref<GtkWidget> box = sink(gtk_hbox_new(FALSE, 0));
    // The box is already this label's parent, so the page must refuse it and keep the image it
    // has.
    GtkWidget* owned = gtk_label_new("owned");
    gtk_container_add(GTK_CONTAINER(box.get()), owned);
    {
        const ExpectLog refused("gtk_widget_get_parent(label_widget) == NULL");
        korvelx_property_page_set_label_widget(self, owned);
    }
    EXPECT_TRUE(GTK_IS_IMAGE(korvelx_property_page_get_label_widget(self)));
    g_object_set(page.get(), "label", "Again", nullptr);
    EXPECT_STREQ(korvelx_property_page_get_label(self), "Again");
}

TEST(PropertyPage, AnEmptyPageRequestsItsEdgesOnly)
{
    start_toolkit();
    const Ref<GtkWidget> page = sink(korvelx_property_page_new("x"));
    gtk_container_set_border_width(GTK_CONTAINER(page.get()), 5);
    GtkRequisition size;
    gtk_widget_size_request(page.get(), &size);
    const GtkStyle* style = gtk_widget_get_style(page.get());
    // The title "x" adds nothing to the size. The thickness depends on the theme and is therefore
    // read from the style: with 2 the width would be 2 * (5 + 2) = 14.
    EXPECT_EQ(size.width, 2 * (5 + style->xthickness));
    EXPECT_EQ(size.height, 2 * (5 + style->ythickness));
}

namespace {

// A renamer with settings of its own: it puts a prefix before the text.
struct TestRenamer {
    // Has to stay the first member, since the casts between renamer and base rely on both having
    // the same address.
    KorvelxRenamer parent;

    struct State {
        std::string prefix;
        // Holds "other-text", and is optional because that property's default is null. It is saved
        // with the settings just as the prefix is.
        std::optional<std::string> unstored;
    } state;
};

struct TestRenamerClass {
    KorvelxRenamerClass parent;
};

} // namespace

#define TEST_TYPE_RENAMER (test_renamer_get_type())
GType test_renamer_get_type();
DEFINE_TYPE(TestRenamer, test_renamer, KORVELX_TYPE_RENAMER)

static void test_renamer_class_init(TestRenamerClass* klass)
{
    // Puts the index between prefix and text so that a result shows all three: "p", 4 and "text"
    // give "p4text".
    reinterpret_cast<KorvelxRenamerClass*>(klass)->process = [](KorvelxRenamer* renamer, KorvelxFileInfo*,
                                                                const char* text, guint index) {
        return reinterpret_cast<TestRenamer*>(renamer)->state.prefix + std::to_string(index) + text;
    };
    install_properties<TestRenamer>(
        klass, {
                   field<TestRenamer, &TestRenamer::State::prefix>(
                       g_param_spec_string("name-prefix", "", "", "", G_PARAM_READWRITE)),
                   field<TestRenamer, &TestRenamer::State::unstored>(
                       g_param_spec_string("other-text", "", "", nullptr, G_PARAM_READWRITE)),
               });
}

static void test_renamer_init(TestRenamer*) {}

TEST(Renamer, IsNamedAfterItsTypeUnlessNamedOtherwise)
{
    start_toolkit();
    const Ref<GtkWidget> plain = sink(GTK_WIDGET(g_object_new(TEST_TYPE_RENAMER, nullptr)));
    EXPECT_STREQ(korvelx_renamer_get_name(KORVELX_RENAMER(plain.get())), "TestRenamer");
    const Ref<GtkWidget> named = sink(GTK_WIDGET(g_object_new(TEST_TYPE_RENAMER, "name", "Prefix", nullptr)));
    EXPECT_STREQ(korvelx_renamer_get_name(KORVELX_RENAMER(named.get())), "Prefix");
    // The test type sets no border, so this one comes from the base type.
    EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(named.get())), 12);
}

TEST(Renamer, ProcessesOnlyValidTextAndStoresOnlyItsOwnSettings)
{
    start_toolkit();
    const Ref<GtkWidget> widget = sink(GTK_WIDGET(g_object_new(TEST_TYPE_RENAMER, nullptr)));
    auto* renamer = KORVELX_RENAMER(widget.get());
    const Ref<TestFile> file = make_test_file("file:///a");
    g_object_set(renamer, "name-prefix", "p", "other-text", "o", nullptr);
    EXPECT_EQ(korvelx_renamer_process(renamer, KORVELX_FILE_INFO(file.get()), "text", 4), "p4text");
    {
        // The byte 0xff never occurs in UTF-8. Such text yields no value at all, which differs
        // from an empty result.
        const ExpectLog refused("g_utf8_validate");
        EXPECT_EQ(korvelx_renamer_process(renamer, KORVELX_FILE_INFO(file.get()), "\xff", 0), std::nullopt);
    }

    RenamerSettings settings;
    korvelx_renamer_save(renamer, settings);
    // The whole map is compared, so inherited properties such as "name" must not appear in it.
    EXPECT_EQ(settings, (RenamerSettings{{"NamePrefix", "p"}, {"OtherText", "o"}}));

    // Moves the prefix away from the stored one, so that only a working load can give "loaded0".
    g_object_set(renamer, "name-prefix", "changed", nullptr);
    korvelx_renamer_load(renamer, {{"NamePrefix", "loaded"}, {"Unknown", "x"}});
    EXPECT_EQ(korvelx_renamer_process(renamer, KORVELX_FILE_INFO(file.get()), "", 0), "loaded0");
    // Settings that are absent keep their present values and do not fall back to defaults.
    korvelx_renamer_load(renamer, {});
    EXPECT_EQ(korvelx_renamer_process(renamer, KORVELX_FILE_INFO(file.get()), "", 0), "loaded0");
}

TEST(Renamer, OptionNamesAreCamelCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"end-offset-mode", "EndOffsetMode"}, {"case-sensitive", "CaseSensitive"}, {"text", "Text"}};
    for (const auto& [name, option] : cases) {
        // Parameter specs start out floating as well; taking the reference here balances the unref
        // at the end of the loop.
        GParamSpec* pspec = g_param_spec_ref_sink(g_param_spec_int(name, "", "", 0, 1, 0, G_PARAM_READWRITE));
        EXPECT_EQ(korvelx_param_spec_get_option_name(pspec), option);
        g_param_spec_unref(pspec);
    }
}

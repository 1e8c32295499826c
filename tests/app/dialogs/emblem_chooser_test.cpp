/*
 * Ticks emblems in the properties dialog with real clicks and follows the choice into the file's
 * metadata, into a second dialog and finally into the database on disk. The helpers identify check
 * buttons by their first label. The test releases the file and its dialogs before it opens the
 * store again, because only then does the last check read what was saved.
 */
#include "app/core/model/metafile.h"
#include "properties_fixture.h"
#include "support/files.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>

using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// Each button must hold at least one label, since the first one is taken as its caption.
static std::vector<std::string> captions(const std::vector<GtkWidget*>& buttons)
{
    std::vector<std::string> texts;
    for (GtkWidget* button : buttons)
        texts.push_back(label_texts(button).front());
    return texts;
}

// Throws when the caption is missing, so the test fails with the emblem's name and never clicks on
// a null widget.
static GtkWidget* button_of(const std::vector<GtkWidget*>& buttons, const std::string& caption)
{
    for (GtkWidget* button : buttons) {
        if (label_texts(button).front() == caption)
            return button;
    }
    throw std::runtime_error("No emblem " + caption);
}

// The inner block limits the life of the file reference, so that nothing in the test still holds
// it when the database is read again at the end.
TEST_F(PropertiesTest, ChosenEmblemsAreKeptInThePagesOrderAndOutliveTheProgram)
{
    const std::string path = write_file("plan.txt", "steps\n");
    {
        const Ref<KorvelFile> file = file_of(path);
        show_dialog(file.get());
        GtkWidget* page = show_page("Emblems");
        const std::vector<GtkWidget*> buttons = find_widgets(page, GTK_TYPE_CHECK_BUTTON);
        // By name regardless of case, without the program's own emblems and the symbolic twins; the system's
        // themes that ours falls back on add some of their own.
        const std::vector<std::string> shown = captions(buttons);
        // The comparison ignores case, so "alpha", "Beta", "gamma" counts as sorted. Plain byte
        // order would put "Beta" first.
        EXPECT_TRUE(std::ranges::is_sorted(shown, [](const auto& a, const auto& b) {
            return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0;
        }));
        EXPECT_THAT(shown, IsSupersetOf({"alpha", "Beta", "gamma"}));
        for (const std::string& caption : shown) {
            EXPECT_THAT(caption, Not(HasSubstr("symbolic")));
            EXPECT_NE(caption, "nowrite");
        }
        save_screenshot("properties-emblems");

        // The later emblem is clicked first on purpose. The stored list must still read
        // "emblem-alpha;emblem-gamma", in the order of the page and not of the clicks.
        click(center_of(button_of(buttons, "gamma")));
        click(center_of(button_of(buttons, "alpha")));
        EXPECT_TRUE(wait_until([&] {
            return korvel_file_get_metadata(file.get(), KORVEL_METAFILE_KEY_EMBLEMS, "") ==
                   "emblem-alpha;emblem-gamma";
        }));
        EXPECT_THAT(korvel_file_get_emblem_names(file.get()), IsSupersetOf({"emblem-alpha", "emblem-gamma"}));

        // Another window on the same file shows the choice, and unticking there takes it back.
        close_dialog();
        show_dialog(file.get());
        page = show_page("Emblems");
        // The first dialog's buttons went away with it, so they are looked up afresh. Exactly the
        // two chosen emblems may be ticked.
        const std::vector<GtkWidget*> again = find_widgets(page, GTK_TYPE_CHECK_BUTTON);
        for (GtkWidget* button : again) {
            const std::string caption = label_texts(button).front();
            EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)),
                      caption == "alpha" || caption == "gamma")
                << caption;
        }
        click(center_of(button_of(again, "gamma")));
        EXPECT_TRUE(wait_until([&] {
            return korvel_file_get_metadata(file.get(), KORVEL_METAFILE_KEY_EMBLEMS, "") == "emblem-alpha";
        }));
        close_dialog();
    }
    // Work still queued on the main loop runs first. A reference held there would keep the store
    // open, and the fetch below would then prove nothing about the disk.
    run_pending();
    // With every holder gone the store is closed; a new one reads the database from disk.
    ASSERT_TRUE(exists(home_path(".cache/Korvel/metafile.tdb")));
    const Ref<KorvelMetafile> metafile = korvel_metafile_get_default();
    EXPECT_EQ(korvel_metafile_fetch(metafile.get(), path_of(path).get(), KORVEL_METAFILE_KEY_EMBLEMS, ""),
              "emblem-alpha");
}

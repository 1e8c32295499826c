/*
 * Checks renaming by position: cutting characters out of a name, and putting a text or a date into
 * it. The table tests call the plain functions, such as sbr_remove_characters(), with no toolkit
 * running. The other tests call start_toolkit(), create a renamer by its type name, and change it
 * through its setters or through real key presses and clicks in its window. They then compare the
 * name that comes out of processing, so a control, the property behind it and the renaming are
 * checked together. The locale belongs to the whole process, so the test that switches it also
 * sets it back.
 */
#include "base/property.h"
#include "plugins/renamers/date_renamer.h"
#include "plugins/renamers/insert_renamer.h"
#include "plugins/renamers/remove_renamer.h"
#include "plugins/renamers/rules.h"
#include "renamers_fixture.h"
#include "support/display.h"
#include "support/files.h"
#include "support/logs.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

#include <clocale>

#include <fcntl.h>
#include <sys/stat.h>

// An SbrPosition is an offset and the end it is counted from. {0, left} lies before the first
// character and {0, right} after the last, so in "photo" {2, right} is the same place as {3,
// left}.
static constexpr auto left = KORVEL_SBR_OFFSET_MODE_LEFT;
static constexpr auto right = KORVEL_SBR_OFFSET_MODE_RIGHT;

TEST(RemoveRenamer, CutsTheCharactersBetweenTwoPositionsCountedInCharacters)
{
    // The end position is exclusive. In "photo", {1, left} to {2, right} runs from 1 to 5 - 2 = 3,
    // which cuts "ho" and leaves "pto". The accented names would come out wrong if offsets counted
    // bytes, because "é" takes two bytes in UTF-8.
    const struct {
        const char* text;
        SbrPosition start, end;
        const char* result;
    } cases[] = {
        {"photo", {0, left}, {1, left}, "hoto"},
        {"photo", {1, right}, {0, right}, "phot"},
        {"photo", {0, left}, {0, right}, ""},
        {"photo", {1, left}, {2, right}, "pto"},
        {"été à Zürich", {4, left}, {6, left}, "été Zürich"},
        {"été", {0, left}, {1, left}, "té"},
        // Nothing to remove: the end past the name, the start at or after the end, an offset from the back
        // that exceeds the length.
        {"photo", {2, left}, {6, left}, "photo"},
        {"photo", {3, left}, {3, left}, "photo"},
        {"photo", {4, left}, {2, left}, "photo"},
        {"photo", {6, right}, {0, right}, "photo"},
        {"photo", {0, left}, {6, right}, "photo"},
        {"", {0, left}, {1, left}, ""},
    };
    for (const auto& [text, start, end, result] : cases)
        EXPECT_EQ(sbr_remove_characters(text, start, end), result)
            << text << " " << start.offset << " " << end.offset;
}

TEST(RemoveRenamer, JudgesPositionsWithoutAName)
{
    // Two positions from the same side can be compared without a name: from the left the start
    // must be the smaller offset, from the right the larger. A start from the left with an end
    // from the right depends on the length of the name, so even {100, left} to {100, right} passes
    // here, although it removes nothing from a short name.
    const struct {
        SbrPosition start, end;
        bool valid;
    } cases[] = {
        {{0, left}, {1, left}, true},    {{3, left}, {3, left}, false},     {{4, left}, {3, left}, false},
        {{0, left}, {0, right}, true},   {{100, left}, {100, right}, true}, {{1, right}, {0, right}, true},
        {{0, right}, {1, right}, false}, {{0, right}, {5, left}, false},
    };
    for (const auto& [start, end, valid] : cases)
        EXPECT_EQ(sbr_removal_is_valid(start, end), valid) << start.offset << " " << end.offset;
}

TEST(InsertRenamer, InsertsOrOverwritesAtAPosition)
{
    constexpr auto insert = KORVEL_SBR_INSERT_MODE_INSERT;
    constexpr auto overwrite = KORVEL_SBR_INSERT_MODE_OVERWRITE;
    // Overwriting replaces as many characters as the insertion has, and the name grows when they
    // run past its end: "abc" at 2 in "xyz" replaces only the "z" and gives "xyabc". Characters
    // count here too, so one "a" replaces the whole two-byte "é" in the middle of "ééé".
    const struct {
        const char* text;
        const char* insertion;
        SbrPosition at;
        KorvelSbrInsertMode mode;
        const char* result;
    } cases[] = {
        {"photo", "new-", {0, left}, insert, "new-photo"},
        {"photo", "-1", {5, left}, insert, "photo-1"},
        {"photo", "-1", {0, right}, insert, "photo-1"},
        {"photo", "_", {2, right}, insert, "pho_to"},
        {"été", "ß", {1, left}, insert, "éßté"},
        {"xyz", "ab", {1, left}, overwrite, "xab"},
        {"xyz", "abc", {2, left}, overwrite, "xyabc"},
        {"xyz", "a", {0, left}, overwrite, "ayz"},
        {"ééé", "a", {1, left}, overwrite, "éaé"},
        // Nothing inserted: no text, or a position past the name.
        {"photo", "", {0, left}, insert, "photo"},
        {"photo", "x", {6, left}, insert, "photo"},
        {"photo", "x", {6, right}, overwrite, "photo"},
    };
    for (const auto& [text, insertion, at, mode, result] : cases)
        EXPECT_EQ(sbr_insert_text(text, insertion, at, mode), result) << text << " " << insertion;
}

TEST(DateRenamer, FormatsTheTimeInTheLocalesEncodingAndInsertsIt)
{
    // Takes the locale from the environment, as a program starts in the "C" locale, where the "é"
    // in one of the formats below could not be encoded.
    setlocale(LC_ALL, "");
    // 14 November 2023, 22:13:20 UTC; the tests run in UTC.
    const gint64 time = 1700000000;
    // Has no conversions, so it would format to 1100 bytes. The last case expects the name
    // unchanged, not a part of the text inserted.
    const std::string too_long(1100, 'x');
    // A time of 0 stands for no time, so the "%Y" case with 0 expects "photo" and not "1970photo".
    const struct {
        const char* text;
        std::string format;
        SbrPosition at;
        gint64 time;
        const char* result;
    } cases[] = {
        {"photo", "%Y%m%d", {0, left}, time, "20231114photo"},
        {"photo", " %H:%M", {0, right}, time, "photo 22:13"},
        {"photo", "%d. é ", {2, left}, time, "ph14. é oto"},
        // Nothing inserted: no format, no time, a position past the name, a result that does not fit.
        {"photo", "", {0, left}, time, "photo"},
        {"photo", "%Y", {0, left}, 0, "photo"},
        {"photo", "%Y", {6, left}, time, "photo"},
        {"photo", too_long, {0, left}, time, "photo"},
    };
    for (const auto& [text, format, at, when, result] : cases)
        EXPECT_EQ(sbr_insert_time(text, format, at, when), result) << format;

    // Text that the locale cannot encode formats to nothing.
    setlocale(LC_ALL, "C");
    // The same locale still formats a plain "%Y", so it is the "é" that empties the result.
    EXPECT_EQ(sbr_format_time("%Y é", time), "");
    EXPECT_EQ(sbr_format_time("%Y", time), "2023");
    // Later tests in the same process would otherwise run in the "C" locale.
    setlocale(LC_ALL, "");
}

TEST(DateRenamer, InsertsTheFilesOwnDatesEvenWhenAListingKnowsOnlyItsType)
{
    start_toolkit();
    const std::string path = write_file("photo.jpg");
    // Accessed on 13 September 2020, modified on 14 November 2023.
    const struct timespec times[] = {{1600000000, 0}, {1700000000, 0}};
    // utimensat() takes the access time first and the modification time second. The two dates
    // differ in year, month and day, so a renamer that mixed them up would fail both checks below.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrDateRenamer");
    auto* date = KORVEL_SBR_DATE_RENAMER(renamer.get());
    korvel_sbr_date_renamer_set_format(date, "%Y-%m-%d ");
    // The same expectations hold for both ways of making the file object, so a date must be found
    // even if the object did not come with it.
    for (const bool from_listing : {false, true}) {
        const Ref<TestDiskFile> file = make_disk_file(path, from_listing);
        auto* info = KORVELX_FILE_INFO(file.get());
        korvel_sbr_date_renamer_set_mode(date, KORVEL_SBR_DATE_MODE_MTIME);
        EXPECT_EQ(korvelx_renamer_process(renamer.get(), info, "photo", 0), "2023-11-14 photo")
            << from_listing;
        korvel_sbr_date_renamer_set_mode(date, KORVEL_SBR_DATE_MODE_ATIME);
        EXPECT_EQ(korvelx_renamer_process(renamer.get(), info, "photo", 0), "2020-09-13 photo")
            << from_listing;
    }

    // A file that is gone has no dates; the current time needs no file.
    const Ref<TestDiskFile> gone = make_disk_file(scratch_path("gone"));
    // The mode is still the access time from the loop's last round, which needs the file. The name
    // therefore comes back without a date.
    EXPECT_EQ(korvelx_renamer_process(renamer.get(), KORVELX_FILE_INFO(gone.get()), "photo", 0), "photo");
    korvel_sbr_date_renamer_set_mode(date, KORVEL_SBR_DATE_MODE_NOW);
    korvel_sbr_date_renamer_set_format(date, "%Y");
    // g_get_real_time() counts microseconds, while the formatting takes seconds. Only the year is
    // compared, since the renamer reads the clock again a little later.
    const std::string year = sbr_format_time("%Y", g_get_real_time() / G_USEC_PER_SEC);
    EXPECT_EQ(korvelx_renamer_process(renamer.get(), KORVELX_FILE_INFO(gone.get()), "", 0), year);
}

TEST(PositionRenamers, NewRenamersInsertAtTheFrontAndRemoveTheFirstCharacter)
{
    start_toolkit();
    const Ref<KorvelxRenamer> insert = make_renamer("KorvelSbrInsertRenamer");
    // A new renamer has no text to insert, so it leaves the name as it is until one is set.
    EXPECT_EQ(process(insert.get(), "photo"), "photo");
    korvel_sbr_insert_renamer_set_text(KORVEL_SBR_INSERT_RENAMER(insert.get()), "new-");
    EXPECT_EQ(process(insert.get(), "photo"), "new-photo");
    {
        // A name must stay valid UTF-8, so a text that is not is refused.
        const ExpectLog refused("g_utf8_validate");
        // "\xf0" opens a four-byte sequence that never follows, so it is not valid UTF-8. The
        // setter keeps the earlier "new-", as the check after this block shows.
        korvel_sbr_insert_renamer_set_text(KORVEL_SBR_INSERT_RENAMER(insert.get()), "\xf0");
    }
    EXPECT_EQ(process(insert.get(), "photo"), "new-photo");
    EXPECT_EQ(process(make_renamer("KorvelSbrRemoveRenamer").get(), "photo"), "hoto");
    EXPECT_EQ(get_property<std::string>(make_renamer("KorvelSbrDateRenamer").get(), "format"), "%Y%m%d");
}

static void type_into(GtkWidget* control, const std::string& text)
{
    // The click gives the control the focus, ctrl+a selects the old content so that the typing
    // replaces it, and Tab leaves the control, which makes a spin button take over the typed
    // number.
    click(center_of(control));
    press_keys("ctrl+a");
    type_text(text);
    press_keys("Tab");
}

TEST(RemoveRenamer, MarksBothPositionsWhileTheyCanRemoveNothing)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrRemoveRenamer");
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    EXPECT_THAT(label_texts(window.get()), testing::IsSupersetOf({"Remove From Position:", "To Position:"}));
    GtkWidget* const spins[] = {labelled(window.get(), "Remove From Position:"),
                                labelled(window.get(), "To Position:")};
    ASSERT_TRUE(GTK_IS_SPIN_BUTTON(spins[0]) && GTK_IS_SPIN_BUTTON(spins[1]));

    // A new renamer removes from 0 to 1, so a start of 3 now lies behind the end. Both controls
    // are marked, as changing either one could put it right.
    type_into(spins[0], "3");
    EXPECT_EQ(get_property<guint>(renamer.get(), "start-offset"), 3);
    EXPECT_TRUE(marked_invalid(spins[0]));
    EXPECT_TRUE(marked_invalid(spins[1]));
    EXPECT_EQ(process(renamer.get(), "photograph"), "photograph");
    save_screenshot("remove-renamer-invalid");

    // The mnemonic of the second row's label leads to its spin button.
    press_keys("alt+t ctrl+a 5 Tab");
    EXPECT_EQ(get_property<guint>(renamer.get(), "end-offset"), 5);
    EXPECT_FALSE(marked_invalid(spins[0]));
    EXPECT_FALSE(marked_invalid(spins[1]));
    // Positions 3 to 5 cover the "to" of "photograph".
    EXPECT_EQ(process(renamer.get(), "photograph"), "phograph");
    save_screenshot("remove-renamer");

    // Any unsigned offset can be typed, and nothing but digits.
    press_keys("alt+t ctrl+a");
    // 4294967295 is 2^32 - 1, the largest guint where it has 32 bits. The "x" must be dropped, not
    // spoil the number.
    type_text("4294967295x");
    press_keys("Tab");
    EXPECT_EQ(get_property<guint>(renamer.get(), "end-offset"), G_MAXUINT);

    // Accessibility tools know each label as its control's label.
    AtkRelationSet* relations = atk_object_ref_relation_set(gtk_widget_get_accessible(spins[1]));
    AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    ASSERT_TRUE(relation);
    GPtrArray* targets = atk_relation_get_target(relation);
    ASSERT_EQ(targets->len, 1);
    GtkWidget* label = nullptr;
    // Finds the label from the other direction, by the control that its mnemonic activates, to
    // compare it with the label that the relation names.
    for (GtkWidget* candidate : find_widgets(window.get(), GTK_TYPE_LABEL)) {
        if (gtk_label_get_mnemonic_widget(GTK_LABEL(candidate)) == spins[1])
            label = candidate;
    }
    ASSERT_TRUE(label);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "To Position:");
    EXPECT_EQ(g_ptr_array_index(targets, 0), gtk_widget_get_accessible(label));
    g_object_unref(relations);
}

TEST(InsertRenamer, TakesItsTextAndPositionFromItsControls)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrInsertRenamer");
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    press_keys("alt+t");
    type_text("ab");
    // Tab makes the spin button apply the 1 before the name is processed.
    press_keys("alt+a ctrl+a 1 Tab");
    EXPECT_EQ(process(renamer.get(), "xyz"), "xabyz");

    // The mode's value serves as the row number, so the rows must stand in the order of the
    // enumeration. The check of the offset mode below relies on the same.
    gtk_combo_box_set_active(combo_box_offering(window.get(), "Overwrite"), KORVEL_SBR_INSERT_MODE_OVERWRITE);
    EXPECT_EQ(process(renamer.get(), "xyz"), "xab");
    // Set on the renamer and not in the window, to see that an open control follows its property.
    korvel_sbr_insert_renamer_set_offset_mode(KORVEL_SBR_INSERT_RENAMER(renamer.get()), right);
    EXPECT_EQ(gtk_combo_box_get_active(combo_box_offering(window.get(), "From the back (right)")), right);
    settle();
    save_screenshot("insert-renamer");
}

TEST(DateRenamer, ShowsItsSettingsInItsControls)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrDateRenamer");
    // Set before the window exists, so the combo box must take its first value from the renamer.
    korvel_sbr_date_renamer_set_mode(KORVEL_SBR_DATE_RENAMER(renamer.get()), KORVEL_SBR_DATE_MODE_MTIME);
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    EXPECT_THAT(label_texts(window.get()),
                testing::IsSupersetOf({"Insert time:", "Format:", "At position:"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(labelled(window.get(), "Insert time:"))),
              KORVEL_SBR_DATE_MODE_MTIME);

    press_keys("alt+f ctrl+a");
    type_text("%d.%m.%Y ");
    // No Tab was pressed, so the entry has to pass on its text while it is being typed.
    EXPECT_STREQ(korvel_sbr_date_renamer_get_format(KORVEL_SBR_DATE_RENAMER(renamer.get())), "%d.%m.%Y ");
    save_screenshot("date-renamer");
}

/*
 * Checks the case and number renamers on two levels. Tables feed the plain functions
 * sbr_change_case and sbr_number with texts, modes and file positions. Further tests build the
 * renamers through the fixture, show them in a window and work their controls with keys and combo
 * boxes. After each step they compare what the renamer makes of a name, so they cover the way from
 * control to setting to result.
 */
#include "base/property.h"
#include "plugins/renamers/case_renamer.h"
#include "plugins/renamers/number_renamer.h"
#include "plugins/renamers/rules.h"
#include "renamers_fixture.h"
#include "support/display.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

TEST(CaseRenamer, ChangesTheCaseOfEveryCharacter)
{
    constexpr auto lower = KORVEL_SBR_CASE_RENAMER_MODE_LOWER;
    constexpr auto upper = KORVEL_SBR_CASE_RENAMER_MODE_UPPER;
    constexpr auto camel = KORVEL_SBR_CASE_RENAMER_MODE_CAMEL;
    const struct {
        const char* text;
        KorvelSbrCaseRenamerMode mode;
        const char* result;
    } cases[] = {
        {"Hello WORLD", lower, "hello world"},
        {"ÉTÉ À Paris", lower, "été à paris"},
        {"hello world", upper, "HELLO WORLD"},
        // The upper case of a sharp s is two letters.
        {"straße", upper, "STRASSE"},
        {"hello WORLD", camel, "Hello World"},
        {"42nd street", camel, "42Nd Street"},
        {"my-holiday_PHOTO", camel, "My-holiday_photo"},
        {"élan\tVITAL  été", camel, "Élan\tVital  Été"},
        {"", camel, ""},
    };
    // In camel mode whitespace starts a word, hyphens and underscores do not. The capital goes to
    // the word's first letter even after digits, hence "42Nd".
    for (const auto& [text, mode, result] : cases)
        EXPECT_EQ(sbr_change_case(text, mode), result) << text;
}

TEST(NumberRenamer, NumbersFromTheStartByTheFilesPlace)
{
    constexpr auto plain = KORVEL_SBR_NUMBER_MODE_123;
    constexpr auto two = KORVEL_SBR_NUMBER_MODE_010203;
    constexpr auto four = KORVEL_SBR_NUMBER_MODE_000100020003;
    constexpr auto letters = KORVEL_SBR_NUMBER_MODE_ABC;
    // The index counts from 0 and is added to the start: "1" at index 9 gives 10. The mode's width
    // is a minimum, so two digits pad 1 to "01" but leave 100 whole. The letters O, T and N in a
    // text mode give the order of old name, text and number.
    const struct {
        SbrNumbering numbering;
        guint index;
        const char* result;
    } cases[] = {
        {{two, "1", ". ", KORVEL_SBR_TEXT_MODE_NTO}, 0, "01. photo"},
        {{two, "1", ". ", KORVEL_SBR_TEXT_MODE_NTO}, 9, "10. photo"},
        {{two, "1", ". ", KORVEL_SBR_TEXT_MODE_NTO}, 99, "100. photo"},
        {{four, "7", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "0007"},
        {{KORVEL_SBR_NUMBER_MODE_001002003, "0", "-", KORVEL_SBR_TEXT_MODE_OTN}, 3, "photo-003"},
        {{plain, "1", "img", KORVEL_SBR_TEXT_MODE_TN}, 1, "img2"},
        {{plain, "1", "img", KORVEL_SBR_TEXT_MODE_NT}, 1, "2img"},
        // The number is an unsigned 32-bit one.
        {{plain, "4294967295", "", KORVEL_SBR_TEXT_MODE_NT}, 1, "0"},
        {{letters, "a", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "a"},
        {{letters, "a", "", KORVEL_SBR_TEXT_MODE_NT}, 2, "c"},
        {{letters, "a", "", KORVEL_SBR_TEXT_MODE_NT}, 25, "z"},
        {{letters, "a", "", KORVEL_SBR_TEXT_MODE_NT}, 26, "z"},
        {{letters, "X", "_", KORVEL_SBR_TEXT_MODE_NTO}, 5, "Z_photo"},
        // A start that does not suit the mode changes nothing.
        {{plain, "x", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "photo"},
        {{plain, "", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "photo"},
        {{plain, "12a", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "photo"},
        {{letters, "10", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "photo"},
        {{letters, "é", "", KORVEL_SBR_TEXT_MODE_NT}, 0, "photo"},
    };
    // 4294967295 plus 1 wraps round to 0, whereas letters stop at the end of the alphabet: "a" at
    // index 26 stays "z", and "X" at index 5 stays "Z" and keeps its case.
    for (const auto& [numbering, index, result] : cases)
        EXPECT_EQ(sbr_number("photo", index, numbering), result) << numbering.start << " " << index;

    // A leading sign is accepted, but the number has to reach the end of the text. The letter mode
    // takes exactly one letter, of either case.
    EXPECT_TRUE(sbr_numbering_is_valid(plain, "+5"));
    EXPECT_FALSE(sbr_numbering_is_valid(plain, "5 "));
    EXPECT_TRUE(sbr_numbering_is_valid(letters, "Q"));
    EXPECT_FALSE(sbr_numbering_is_valid(letters, "ab"));
}

TEST(NumberRenamer, MarksAStartThatDoesNotSuitTheFormat)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrNumberRenamer");
    // The defaults at work: start 1 plus index 4 is 5, followed by ". " and the old name.
    EXPECT_EQ(process(renamer.get(), "photo", 4), "5. photo");
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    EXPECT_THAT(label_texts(window.get()),
                testing::IsSupersetOf({"Number Format:", "Start With:", "Text Format:", "Text:"}));
    GtkWidget* start = labelled(window.get(), "Start With:");
    EXPECT_FALSE(marked_invalid(start));

    // The label's mnemonic moves the focus to the entry, and selecting all makes the typed text
    // replace the "1".
    press_keys("alt+s ctrl+a");
    type_text("a");
    EXPECT_TRUE(marked_invalid(start));
    // An unsuitable start is marked in the window and also leaves names unchanged.
    EXPECT_EQ(process(renamer.get(), "photo", 4), "photo");
    save_screenshot("number-renamer-invalid");

    // The enumeration value serves as the row number, which needs the rows to be in the order of
    // the values, from 0.
    gtk_combo_box_set_active(GTK_COMBO_BOX(labelled(window.get(), "Number Format:")),
                             KORVEL_SBR_NUMBER_MODE_ABC);
    EXPECT_FALSE(marked_invalid(start));
    // The same "a" is valid now without being typed again; four letters on from it is "e".
    EXPECT_EQ(process(renamer.get(), "photo", 4), "e. photo");

    press_keys("alt+t ctrl+a");
    type_text("-");
    gtk_combo_box_set_active(GTK_COMBO_BOX(labelled(window.get(), "Text Format:")), KORVEL_SBR_TEXT_MODE_OTN);
    EXPECT_EQ(process(renamer.get(), "photo", 1), "photo-b");

    RenamerSettings settings;
    korvelx_renamer_save(renamer.get(), settings);
    // Enumerations are saved by value name, the rest as plain text, and the list is compared in
    // order.
    EXPECT_THAT(settings, testing::ElementsAre(testing::Pair("Mode", "KORVEL_SBR_NUMBER_MODE_ABC"),
                                               testing::Pair("Start", "a"), testing::Pair("Text", "-"),
                                               testing::Pair("TextMode", "KORVEL_SBR_TEXT_MODE_OTN")));
    save_screenshot("number-renamer");
}

TEST(CaseRenamer, TakesItsModeFromItsComboBox)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrCaseRenamer");
    EXPECT_EQ(process(renamer.get(), "Holiday PHOTO"), "holiday photo");
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    GtkComboBox* mode = GTK_COMBO_BOX(labelled(window.get(), "Convert to:"));
    // The label's mnemonic leads to the combo box, whose arrow keys step through the modes.
    press_keys("alt+v Down Down");
    // Two steps down from the first row, lowercase, reach the third.
    EXPECT_EQ(korvel_sbr_case_renamer_get_mode(KORVEL_SBR_CASE_RENAMER(renamer.get())),
              KORVEL_SBR_CASE_RENAMER_MODE_CAMEL);
    EXPECT_EQ(process(renamer.get(), "holiday PHOTO"), "Holiday Photo");
    korvel_sbr_case_renamer_set_mode(KORVEL_SBR_CASE_RENAMER(renamer.get()),
                                     KORVEL_SBR_CASE_RENAMER_MODE_UPPER);
    // The binding works the other way too: setting the property moves the combo box.
    EXPECT_EQ(gtk_combo_box_get_active(mode), KORVEL_SBR_CASE_RENAMER_MODE_UPPER);
    // Lets the window redraw, so that the picture shows the new row.
    settle();
    save_screenshot("case-renamer");
}

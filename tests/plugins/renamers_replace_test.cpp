/*
 * Checks the search and replace renamer in its two modes: plain text, where all occurrences are
 * replaced, and regular expressions, where the first match is. The table tests call
 * sbr_replace_all() and SbrRegex directly. The tests with a renamer follow a pattern from the
 * entry or the loaded settings to the processed name and to the mark on the entry. Expressions
 * depend on the process's locale, so the tests that need a certain one set it first.
 */
#include "base/property.h"
#include "plugins/renamers/replace_renamer.h"
#include "plugins/renamers/search.h"
#include "renamers_fixture.h"
#include "support/display.h"
#include "support/logs.h"
#include "support/widgets.h"

#include <gmock/gmock.h>

#include <clocale>

TEST(ReplaceRenamer, ReplacesEveryOccurrenceOfAPlainText)
{
    // The search goes on behind each match, so matches do not overlap: "aaa" holds one "aa" and
    // keeps its last "a", giving "ba". An empty pattern matches nothing. Ignoring case compares
    // character with character, so "SS" does not find "ß".
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool case_sensitive;
        const char* result;
    } cases[] = {
        {"banana", "a", "o", true, "bonono"},
        {"bAnana", "A", "o", false, "bonono"},
        {"bAnana", "A", "o", true, "bonana"},
        {"aaaa", "aa", "b", true, "bb"},
        {"aaa", "aa", "b", true, "ba"},
        // A match may not run past the end.
        {"banan", "ann", "x", true, "banan"},
        {"ÉTÉ été", "été", "summer", false, "summer summer"},
        {"straße", "SS", "x", false, "straße"},
        {"photo", "o", "", true, "pht"},
        {"photo", "", "x", true, "photo"},
    };
    for (const auto& [text, pattern, replacement, case_sensitive, result] : cases)
        EXPECT_EQ(sbr_replace_all(text, pattern, replacement, case_sensitive), result)
            << text << " " << pattern;
}

TEST(ReplaceRenamer, ReplacesTheFirstMatchOfAnExpressionAndExpandsItsReferences)
{
    // With UTF-8 characters "." takes the whole "é", which the last case of the table needs.
    setlocale(LC_ALL, "C.UTF-8");
    // The first "n" of "banana" has "ba" before it and "ana" after it, so "$`" gives "ba" + "ba" +
    // "ana". A reference to a missing group or an unknown one such as "$x" expands to nothing,
    // "$$" to one dollar sign, and a dollar sign at the very end stays.
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"banana", "(a)(n)", "[$2$1]", "b[na]ana"},
        {"banana", "n", "$`", "babaana"},
        {"banana", "n", "$'", "baanaana"},
        {"banana", "n", "$&", "banana"},
        {"banana", "n", "\\&\\&", "bannana"},
        {"banana", "(a)(n)", "$9", "bana"},
        {"banana", "n", "$x", "baana"},
        {"banana", "n", "$é", "baana"},
        {"banana", "n", "$$\\\\", "ba$\\ana"},
        {"banana", "n", "end$", "baend$ana"},
        {"banana", "x", "y", "banana"},
        {"BANANA", "an", "_", "B_ANA"},
        // Every group that matched expands, and "+" is the highest of them.
        {"holiday.jpg", "^(IMG_)?(.*)$", "$2", "holiday.jpg"},
        {"IMG_holiday.jpg", "^(IMG_)?(.*)$", "$2", "holiday.jpg"},
        {"holiday.jpg", "^(IMG_)?(.*)$", "<$+>", "<holiday.jpg>"},
        {"holiday.jpg", "^(x)?(y)?", "[$+]", "[]holiday.jpg"},
        {"été", "^.", "E", "Eté"},
    };
    for (const auto& [text, pattern, replacement, result] : cases) {
        std::string message;
        const auto expression = SbrRegex::compile(pattern, false, message);
        ASSERT_TRUE(expression) << pattern << ": " << message;
        EXPECT_EQ(expression->replace_first(text, replacement), result) << pattern << " " << replacement;
    }

    std::string message;
    // The second argument asks for matching case, so "an" no longer finds the "AN" that it
    // replaced in the table.
    EXPECT_EQ(SbrRegex::compile("an", true, message)->replace_first("BANANA", "_"), "BANANA");
    EXPECT_FALSE(SbrRegex::compile("(", false, message));
    EXPECT_THAT(message, testing::Not(testing::IsEmpty()));
}

TEST(ReplaceRenamer, LeavesANameWholeWhereTheLocaleSplitsItsCharacters)
{
    // In the C locale a character is a byte, so "." takes half of an "é".
    setlocale(LC_ALL, "C");
    std::string message;
    const auto expression = SbrRegex::compile("^.", true, message);
    ASSERT_TRUE(expression);
    // Replacing the first byte of "é" would leave its second byte alone, which is not valid UTF-8,
    // so the name must come back unchanged. An ASCII name has no such bytes and is still replaced.
    EXPECT_EQ(expression->replace_first("été", "E"), "été");
    EXPECT_EQ(expression->replace_first("photo", "P"), "Photo");
    setlocale(LC_ALL, "C.UTF-8");
}

TEST(ReplaceRenamer, AnInvalidExpressionLeavesNamesAloneAndSaysWhyOnThePatternsEntry)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrReplaceRenamer");
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    GtkWidget* pattern = labelled(window.get(), "Search For:");
    const std::string plain_tooltip = "Enter the text to search for in the file names.";

    press_keys("alt+s");
    type_text("(a");
    press_keys("alt+w");
    type_text("o");
    EXPECT_EQ(get_property<std::string>(renamer.get(), "pattern"), "(a");
    // A new renamer searches for plain text, where "(a" is an ordinary pattern and turns "(a)"
    // into "o)".
    EXPECT_EQ(process(renamer.get(), "(a)"), "o)");
    EXPECT_FALSE(marked_invalid(pattern));

    // The option's mnemonic turns the pattern into an expression, which does not compile.
    int changes = 0;
    // Connected swapped, the handler gets the address of the counter as its first argument. One
    // key press must announce one change.
    g_signal_connect_swapped(renamer.get(), "changed", G_CALLBACK(+[](int* count) { ++*count; }), &changes);
    press_keys("alt+e");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(get_property<bool>(renamer.get(), "regexp"));
    EXPECT_TRUE(marked_invalid(pattern));
    const std::string error = take_string(gtk_widget_get_tooltip_text(pattern));
    EXPECT_NE(error, plain_tooltip);
    EXPECT_THAT(error, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(process(renamer.get(), "banana"), "banana");
    save_screenshot("replace-renamer-invalid");

    // The mnemonic selects the entry's text as it moves the focus there. End drops the selection,
    // so that ")" completes "(a" and does not replace it.
    press_keys("alt+s End");
    type_text(")");
    EXPECT_FALSE(marked_invalid(pattern));
    EXPECT_EQ(take_string(gtk_widget_get_tooltip_text(pattern)), plain_tooltip);
    // Case is ignored at first, so the "A" is the first match. After alt+a only a small "a"
    // matches, and the next one is the fourth letter.
    EXPECT_EQ(process(renamer.get(), "bAnana"), "bonana");
    press_keys("alt+a");
    EXPECT_EQ(process(renamer.get(), "bAnana"), "bAnona");
    save_screenshot("replace-renamer");

    const ExpectLog refused("g_utf8_validate");
    // The byte 0xfe occurs nowhere in UTF-8, so the earlier pattern must stay.
    korvel_sbr_replace_renamer_set_pattern(KORVEL_SBR_REPLACE_RENAMER(renamer.get()), "\xfe");
    EXPECT_STREQ(korvel_sbr_replace_renamer_get_pattern(KORVEL_SBR_REPLACE_RENAMER(renamer.get())), "(a)");
}

TEST(ReplaceRenamer, AnExpressionLoadedFromTheSettingsIsCompiledBeforeItIsShown)
{
    start_toolkit();
    const Ref<KorvelxRenamer> renamer = make_renamer("KorvelSbrReplaceRenamer");
    korvelx_renamer_load(renamer.get(),
                         {{"Pattern", "^([0-9]+)-(.*)$"}, {"Replacement", "$2 ($1)"}, {"Regexp", "TRUE"}});
    EXPECT_EQ(process(renamer.get(), "2023-holiday"), "holiday (2023)");

    // The range runs backwards and does not compile. This load names only the pattern, and the
    // mark below shows that the expression mode from the first load still holds.
    korvelx_renamer_load(renamer.get(), {{"Pattern", "[z-a]"}});
    EXPECT_EQ(process(renamer.get(), "2023-holiday"), "2023-holiday");
    const Ref<GtkWidget> window = show_renamer(renamer.get());
    EXPECT_TRUE(marked_invalid(labelled(window.get(), "Search For:")));
}

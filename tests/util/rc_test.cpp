/*
 * Tests the rc format from single lines up to whole files and failing disks. The syntax tests
 * parse and escape strings without a file. The others open a handle on one file, change it, and
 * compare either the text on disk or what a second handle reads. Many of them end an inner block
 * to close the handle, since closing writes pending changes. The last two make the write itself
 * fail and check that the handle keeps its changes.
 */
#include "util/rc.h"

#include "support/files.h"
#include "support/locale.h"
#include "support/logs.h"
#include "support/mounts.h"
#include "util/rc/syntax.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// One input line with the result expected from the parser. Strings left out of an initializer are
// empty, so a header needs just its group and a rejected line needs nothing more.
struct LineCase {
    const char* line;
    // "" for a line that is neither a header nor an assignment.
    const char* kind;
    // The group name for a header, the key for an assignment.
    std::string key_or_group;
    std::string locale;
    std::string value;
};

} // namespace

TEST(RcSyntax, ReadsHeadersKeysLocalesAndEscapes)
{
    // A key has at least two characters, so the '=' that ends it counts from the third character
    // on: "a=one character" is no assignment, while "=x=y" has the key "=x" and the value "y".
    // White space around key and value goes, unless a backslash keeps it. An unknown escape such
    // as \q stays as written, backslash included. A carriage return before the line feed goes even
    // after a backslash.
    const LineCase cases[] = {
        {"[Group]\n", "header", "Group"},
        {"  [ spaced ] trailing\n", "header", " spaced "},
        {"[]\n", "header", ""},
        {"[unclosed\n", ""},
        {"# comment = no\n", ""},
        {"   \n", ""},
        {"a=one character\n", ""},
        {"ab=two\n", "key", "ab", "", "two"},
        {"  Key \t =  \t value  \n", "key", "Key", "", "value"},
        {"=x=y\n", "key", "=x", "", "y"},
        {"Key=a=b\n", "key", "Key", "", "a=b"},
        {"Name[de_DE]=Hallo\n", "key", "Name", "de_DE", "Hallo"},
        {"Name[]=empty locale\n", ""},
        {"[de]=is a header\n", "header", "de"},
        {"Name]=no bracket\n", ""},
        {"Key=\\ \\ a\\ \n", "key", "Key", "", "  a "},
        {"Key=a\\\\b\\nc\\rd\\te\\q\n", "key", "Key", "", "a\\b\nc\rd\te\\q"},
        // A final backslash escapes the line feed after it, which then stays.
        {"Key=a\\\n", "key", "Key", "", "a\\\n"},
        {"Key=a\\", "key", "Key", "", "a\\"},
        // After an even number of backslashes the white space is not escaped.
        {"Key=a\\\\\n", "key", "Key", "", "a\\"},
        {"Key=a\\\\ \t\n", "key", "Key", "", "a\\"},
        {"Key=dos\r\n", "key", "Key", "", "dos"},
        {"Key=a\\\r\n", "key", "Key", "", "a\\"},
    };
    for (const LineCase& expected : cases) {
        SCOPED_TRACE(expected.line);
        const auto line = parse_rc_line(expected.line);
        // The parsed line holds one of several alternatives, and get_if gives null for the ones it
        // does not hold. The last branch therefore stands for a line that is neither header nor
        // assignment.
        if (const auto* header = std::get_if<RcHeader>(&line)) {
            EXPECT_STREQ(expected.kind, "header");
            EXPECT_EQ(header->group, expected.key_or_group);
        } else if (const auto* assignment = std::get_if<RcAssignment>(&line)) {
            EXPECT_STREQ(expected.kind, "key");
            EXPECT_EQ(assignment->key, expected.key_or_group);
            EXPECT_EQ(assignment->locale, expected.locale);
            EXPECT_EQ(assignment->value, expected.value);
        } else {
            EXPECT_STREQ(expected.kind, "");
        }
    }
}

TEST(RcSyntax, EscapedValuesReadBackUnchanged)
{
    const std::string values[] = {
        "",   "plain words",           "  a ",          " \t ", "tab\tinside", "a\\", "a\\\\", "ends\\ ",
        "\n", "lines\nand\r\nmore\\n", "#not a comment"};
    for (const std::string& value : values) {
        const std::string escaped = escape_rc_value(value);
        const auto line = parse_rc_line("Key=" + escaped + "\n");
        const auto* assignment = std::get_if<RcAssignment>(&line);
        ASSERT_NE(assignment, nullptr) << escaped;
        EXPECT_EQ(assignment->value, value) << escaped;
    }
    // Blanks are escaped at the two ends, where the reader would trim them, and left alone between
    // words.
    EXPECT_EQ(escape_rc_value("  a "), "\\ \\ a\\ ");
    EXPECT_EQ(escape_rc_value("a b"), "a b");
}

// Takes a path below the home folder. The handle closes when it goes out of scope, which writes
// its changes. It is empty when a missing file is opened read-only.
static RcHandle open_file(const std::string& path, bool readonly = false)
{
    return yolm_rc_simple_open(home_path(path).c_str(), readonly);
}

TEST(RcSimple, WritesGroupsInOrderAndLeavesOutEmptyOnes)
{
    {
        const RcHandle rc = open_file("settings.rc");
        ASSERT_TRUE(rc);
        yolm_rc_write_entry(rc.get(), "TopKey", "top");
        // Selecting a group that does not exist adds it, but this one gets no entry and so is left
        // out of the file.
        yolm_rc_set_group(rc.get(), "Empty");
        yolm_rc_set_group(rc.get(), "Second");
        yolm_rc_write_int_entry(rc.get(), "Number", -12);
        yolm_rc_write_bool_entry(rc.get(), "Flag", true);
        const std::string list[] = {"a", "", "c"};
        yolm_rc_write_list_entry(rc.get(), "List", list, ";");
        // A second write replaces the value where it stands, so Number stays ahead of Flag.
        yolm_rc_write_entry(rc.get(), "Number", "13");
    }
    // Entries of the top group come first and without a header, and a blank line ends each group
    // that is written. The empty list element survives as two separators in a row.
    EXPECT_EQ(read_file("settings.rc"), "TopKey=top\n\n[Second]\nNumber=13\nFlag=true\nList=a;;c\n\n");

    const RcHandle rc = open_file("settings.rc", true);
    EXPECT_THAT(yolm_rc_get_groups(rc.get()), ElementsAre("[NULL]", "Second"));
    // Reading leaves the last group current.
    EXPECT_STREQ(yolm_rc_get_group(rc.get()), "Second");
    // Null selects the entries that stand before the first header, listed above as "[NULL]".
    yolm_rc_set_group(rc.get(), nullptr);
    EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "TopKey", nullptr), "top");
    yolm_rc_set_group(rc.get(), "Second");
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "Number", 0), 13);
    EXPECT_TRUE(yolm_rc_read_bool_entry(rc.get(), "Flag", false));
    EXPECT_THAT(*yolm_rc_read_list_entry(rc.get(), "List", ";"), ElementsAre("a", "", "c"));
    EXPECT_FALSE(yolm_rc_read_list_entry(rc.get(), "Missing", nullptr));
    // The lookup stays in the current group, Second, and does not fall back to the top group,
    // which has this key.
    EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "TopKey", "fallback"), "fallback");
}

TEST(RcSimple, LongValuesEscapesAndTranslationsSurviveAWriteAndARead)
{
    // 20001 characters: 10000 letters, a line feed, 9999 blanks and a backslash. The line feed and
    // the backslash need an escape, and the value must not be cut at some buffer size.
    const std::string long_value = std::string(10000, 'x') + "\n" + std::string(9999, ' ') + "\\";
    {
        const RcHandle rc = open_file("long.rc");
        yolm_rc_set_group(rc.get(), "Desktop Entry");
        yolm_rc_write_entry(rc.get(), "Long", long_value.c_str());
        yolm_rc_write_entry(rc.get(), "Name", "  Name with blanks ");
    }
    // The first handle has to be closed by now, or its file would not be there to read. The new
    // lines follow the blank line at the end of the last group and still belong to that group.
    write_file("long.rc", read_file("long.rc") + "Name[de]=Name\\tauf Deutsch\nName[fr]=Nom\n");
    {
        const RcHandle rc = open_file("long.rc");
        yolm_rc_set_group(rc.get(), "Desktop Entry");
        EXPECT_EQ(yolm_rc_read_entry(rc.get(), "Long", nullptr), long_value);
        // Without a change the handle would not rewrite the file, and the translations would not
        // go through the writer.
        yolm_rc_write_entry(rc.get(), "Extra", "1");
    }
    // The translations have moved up to directly below their key, and the tab is again written as
    // an escape.
    EXPECT_THAT(
        read_file("long.rc"),
        testing::EndsWith("Name=\\ \\ Name with blanks\\ \nName[de]=Name\\tauf Deutsch\nName[fr]=Nom\n"
                          "Extra=1\n\n"));
    const RcHandle rc = open_file("long.rc", true);
    yolm_rc_set_group(rc.get(), "Desktop Entry");
    EXPECT_EQ(yolm_rc_read_entry(rc.get(), "Long", nullptr), long_value);
    EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "Name", nullptr), "  Name with blanks ");
}

TEST(RcSimple, TranslationsBeforeTheirKeyAreHeldAndOrphansDropped)
{
    // Both translations of Name come before the plain key and wait for it, while Orphan never gets
    // a plain key and is dropped. The second [G] continues the first one, so Neu replaces the
    // earlier German value.
    write_file("po.rc", "[G]\nName[fr]=Nom\nName[de]=Name\nName=Plain\nOrphan[de]=lost\n"
                        "[H]\nOther=x\nOther[de]=kept\n[G]\nName[de]=Neu\n");
    {
        const RcHandle rc = open_file("po.rc");
        yolm_rc_set_group(rc.get(), "G");
        EXPECT_THAT(*yolm_rc_get_entries(rc.get(), "G"), ElementsAre("Name"));
        // The value is the same as before, but the write makes the handle dirty, so that closing
        // it rewrites the file.
        yolm_rc_write_entry(rc.get(), "Name", "Plain");
    }
    // The German translation comes out ahead of the French one, although the file had them the
    // other way round.
    EXPECT_EQ(read_file("po.rc"),
              "[G]\nName=Plain\nName[de]=Neu\nName[fr]=Nom\n\n[H]\nOther=x\nOther[de]=kept\n\n");
}

TEST(RcSimple, ChoosesTheTranslationThatFitsTheMessageLocaleBest)
{
    // The locale is set before a handle is opened, since the handle reports it and chooses
    // translations by it.
    if (!use_message_locale("de_DE.UTF-8"))
        GTEST_SKIP() << "this system cannot build the locale de_DE.UTF-8";
    // For AA, de_DE scores 2 and beats de with 1. For BB the exact name beats de_DE, and
    // de_DE@euro has a modifier that the locale lacks. For CC neither fr nor de_AT fits, which
    // leaves the plain value. The keys have two letters because the parser takes no shorter ones.
    write_file("translated.rc", "AA=plain\nAA[de]=de\nAA[de_DE]=de_DE\nAA[fr]=fr\n"
                                "BB=plain\nBB[de_DE]=de_DE\nBB[de_DE.UTF-8]=exact\nBB[de_DE@euro]=other\n"
                                "CC=plain\nCC[fr]=fr\nCC[de_AT]=at\n");
    // A writable handle must keep the other translations to write them back, yet both kinds have
    // to choose the same value.
    for (const bool readonly : {false, true}) {
        const RcHandle rc = open_file("translated.rc", readonly);
        EXPECT_STREQ(yolm_rc_get_locale(rc.get()), "de_DE.UTF-8");
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "AA", nullptr), "de_DE");
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "BB", nullptr), "exact");
        EXPECT_STREQ(yolm_rc_read_entry(rc.get(), "CC", nullptr), "plain");
        EXPECT_STREQ(yolm_rc_read_entry_untranslated(rc.get(), "AA", nullptr), "plain");
    }
}

TEST(RcSimple, FlushWritesOnlyWhatChangedAndEveryWriteCounts)
{
    // Read-only, a missing file gives no handle. For writing, as below, it gives an empty one that
    // is clean.
    const RcHandle missing = open_file("missing.rc", true);
    EXPECT_FALSE(missing);

    make_folder("dirty");
    const RcHandle rc = open_file("dirty/settings.rc");
    ASSERT_TRUE(rc);
    EXPECT_FALSE(yolm_rc_is_dirty(rc.get()));
    // With nothing changed, the flush succeeds and does not create the file.
    EXPECT_TRUE(yolm_rc_flush(rc.get()));
    EXPECT_FALSE(exists("dirty/settings.rc"));

    yolm_rc_write_entry(rc.get(), "Key", "value");
    EXPECT_TRUE(yolm_rc_flush(rc.get()));
    EXPECT_FALSE(yolm_rc_is_dirty(rc.get()));
    // Changing the file behind the handle's back shows whether a later flush writes: if it does,
    // this content disappears.
    write_file("dirty/settings.rc", "Changed=outside\n");
    // Writing the value that is already there still counts as a change.
    yolm_rc_write_entry(rc.get(), "Key", "value");
    EXPECT_TRUE(yolm_rc_is_dirty(rc.get()));
    // After the rollback nothing is left to write, so the flush succeeds and the outside content
    // stays.
    yolm_rc_rollback(rc.get());
    EXPECT_TRUE(yolm_rc_flush(rc.get()));
    EXPECT_EQ(read_file("dirty/settings.rc"), "Changed=outside\n");
    yolm_rc_write_entry(rc.get(), "Key", "value");
    EXPECT_TRUE(yolm_rc_flush(rc.get()));
    // A flush replaces the whole file with what the handle holds and does not merge in changes
    // made outside.
    EXPECT_EQ(read_file("dirty/settings.rc"), "Key=value\n\n");
    // No temporary file stays behind next to the settings.
    EXPECT_THAT(list_folder("dirty"), ElementsAre("settings.rc"));
}

TEST(RcSimple, DeletingTheCurrentGroupEmptiesItAndAnotherGoes)
{
    write_file("groups.rc", "Top=1\n[A]\nKey=a\n[B]\nKey=b\nMore=c\n");
    const RcHandle rc = open_file("groups.rc");
    yolm_rc_set_group(rc.get(), "B");
    // The current group has to remain for later reads and writes, so it loses its entries but is
    // still listed.
    yolm_rc_delete_group(rc.get(), "B", false);
    EXPECT_TRUE(yolm_rc_has_group(rc.get(), "B"));
    EXPECT_FALSE(yolm_rc_has_entry(rc.get(), "Key"));
    // A group that is not current goes completely, and asking for its entries then gives an empty
    // optional.
    yolm_rc_delete_group(rc.get(), "A", false);
    EXPECT_FALSE(yolm_rc_has_group(rc.get(), "A"));
    EXPECT_TRUE(yolm_rc_has_group(rc.get(), nullptr));
    EXPECT_THAT(yolm_rc_get_groups(rc.get()), ElementsAre("[NULL]", "B"));
    EXPECT_FALSE(yolm_rc_get_entries(rc.get(), "A"));

    yolm_rc_set_group(rc.get(), nullptr);
    EXPECT_EQ(yolm_rc_get_group(rc.get()), nullptr);
    // This empties the top group too. Groups without entries are not written, so the file ends up
    // empty.
    yolm_rc_delete_entry(rc.get(), "Top", false);
    EXPECT_TRUE(yolm_rc_is_dirty(rc.get()));
    EXPECT_TRUE(yolm_rc_flush(rc.get()));
    EXPECT_EQ(read_file("groups.rc"), "");
}

TEST(RcSimple, ReadsNumbersWithinTheRangeOfInt)
{
    // Text after the digits is ignored, so " 42xyz" reads as 42. Without any digits the result is
    // 0, not the fallback. The fallback 5 is for a missing key and for a number outside int, such
    // as 99999999999.
    write_file("numbers.rc", "Plain= 42xyz\nNegative=-7\nNoDigits=abc\nHuge=99999999999\nTiny=-2147483648\n"
                             "Yes=YES\nOn=On\nOther=1\n");
    const RcHandle rc = open_file("numbers.rc", true);
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "Plain", 0), 42);
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "Negative", 0), -7);
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "NoDigits", 5), 0);
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "Huge", 5), 5);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "Tiny", 5), -2147483647 - 1);
    EXPECT_EQ(yolm_rc_read_int_entry(rc.get(), "Missing", 5), 5);
    EXPECT_TRUE(yolm_rc_read_bool_entry(rc.get(), "Yes", false));
    EXPECT_TRUE(yolm_rc_read_bool_entry(rc.get(), "On", false));
    // The key is there, so a word that does not mean true reads as false and the fallback true is
    // not used.
    EXPECT_FALSE(yolm_rc_read_bool_entry(rc.get(), "Other", true));
}

TEST(RcSimple, AFullDiskLeavesTheOldFileByteForByte)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(make_folder("disk"));
    const std::string path = disk.path("settings.rc");
    const std::string old_content = "Key=old\n\n";
    write_file(path, old_content);
    // Filled after the old file is in place, so that the old content fits and the new content does
    // not.
    disk.fill();

    const RcHandle rc = yolm_rc_simple_open(path.c_str(), false);
    yolm_rc_write_entry(rc.get(), "Key", std::string(100000, 'n').c_str());
    {
        // The block limits the expected message to this one flush.
        const ExpectLog failure("Unable to write to file " + path + ".");
        EXPECT_FALSE(yolm_rc_flush(rc.get()));
    }
    // A failed flush keeps the changes pending, so the flush below can succeed once there is room.
    EXPECT_TRUE(yolm_rc_is_dirty(rc.get()));
    EXPECT_EQ(read_file(path), old_content);
    // The unfinished temporary has been removed, and what remains is the old file and the filler.
    EXPECT_THAT(list_folder(disk.path()), ElementsAre("filler", "settings.rc"));

    unlink(disk.path("filler").c_str());
    EXPECT_TRUE(yolm_rc_flush(rc.get()));
    // The 6 are the four characters of "Key=" and two line feeds, one for the entry and one after
    // the group.
    EXPECT_EQ(read_file(path).size(), 100000 + 6);
}

TEST(RcSimple, ATemporaryThatCannotBeMadeIsReported)
{
    const std::string folder = make_folder("gone");
    const std::string path = folder + "/settings.rc";
    // Closing the handle tries once more.
    const ExpectLog failure("Unable to open file " + path + ".");
    // Declared after the expected message and so destroyed before it, which puts the attempt made
    // on closing within the expectation.
    const RcHandle rc = yolm_rc_simple_open(path.c_str(), false);
    yolm_rc_write_entry(rc.get(), "Key", "value");
    // The folder is still empty, as the write above has not touched the disk, so rmdir can remove
    // it.
    rmdir(folder.c_str());
    EXPECT_FALSE(yolm_rc_flush(rc.get()));
    EXPECT_TRUE(yolm_rc_is_dirty(rc.get()));
}

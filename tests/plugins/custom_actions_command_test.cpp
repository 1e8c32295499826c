/*
 * Checks the exact shell line uca_expand_command builds from a command template and two selected
 * files. The first test crosses each parameter form with a set of awkward file names; the second
 * keeps one name and varies what stands before or around the parameter. Both go through expand(),
 * which supplies the targets and turns a failed expansion into a test failure. Expected lines are
 * compared character by character, so another quoting that a shell would read the same way still
 * fails.
 */
#include "base/error.h"
#include "plugins/custom_actions/command.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The line for a selection whose first file has this name, beside a second one named "b c".
std::string expand(const std::string& command, const std::string& name)
{
    // The name under test belongs to the first file, so "%n" shows it alone, while "%N" adds "b
    // c", whose space shows that each file stays a word of its own.
    const std::vector<UcaTarget> targets = {{"file:///d/1", name}, {"file:///d/2", "b c"}};
    Error error;
    std::optional<std::string> line = uca_expand_command(command, targets, error.out());
    EXPECT_TRUE(line) << command << ": " << error.message();
    // The check above does not stop the test, so a failed expansion returns a marker that matches
    // none of the expected lines and the remaining cases still run.
    return line.value_or("<failed>");
}

} // namespace

TEST(CustomActionsCommand, ParametersQuoteNamesIntoTheseExactLines)
{
    // Each name brings one hazard: either kind of quote, two forms of command substitution, a
    // backslash, a leading dash and a line break. The position here is the index into every row of
    // expected lines below, so both must keep the same order.
    const std::string names[] = {"a'b", "a\"b", "$(x)", "`x`", "a\\b", "-n", "a\nb"};
    const struct {
        const char* command;
        // A new name needs a line in every case: std::array rejects too many initialisers but
        // fills missing ones with null pointers. Expected lines with a line break are ordinary
        // literals, where \n is an escape, and the R"-( form is for text that itself holds a
        // parenthesis followed by a double quote.
        std::array<const char*, std::size(names)> lines;
    } cases[] = {
        {"prog %n",
         {R"(prog 'a'\''b')", R"(prog 'a"b')", "prog '$(x)'", "prog '`x`'", R"(prog 'a\b')", "prog '-n'",
          "prog 'a\nb'"}},
        {"prog '%n'",
         {R"(prog 'a'\''b')", R"(prog 'a"b')", "prog '$(x)'", "prog '`x`'", R"(prog 'a\b')", "prog '-n'",
          "prog 'a\nb'"}},
        {R"(prog "%n")",
         {R"(prog "a'b")", R"(prog "a\"b")", R"-(prog "\$(x)")-", R"(prog "\`x\`")", R"(prog "a\\b")",
          R"(prog "-n")", "prog \"a\nb\""}},
        {"sh -c 'cat %n'",
         {R"(sh -c 'cat '\''a'\''\'\'''\''b'\''')", R"(sh -c 'cat '\''a"b'\''')",
          R"(sh -c 'cat '\''$(x)'\''')", R"(sh -c 'cat '\''`x`'\''')", R"(sh -c 'cat '\''a\b'\''')",
          "sh -c 'cat -n'", "sh -c 'cat '\\''a\nb'\\'''"}},
        {R"(sh -c "cat %n")",
         {R"(sh -c "cat 'a'\\''b'")", R"(sh -c "cat 'a\"b'")", R"(sh -c "cat '\$(x)'")",
          R"(sh -c "cat '\`x\`'")", R"(sh -c "cat 'a\\b'")", R"(sh -c "cat -n")", "sh -c \"cat 'a\nb'\""}},
        {R"(sh -c 'cat "%n"')",
         {R"(sh -c 'cat "a'\''b"')", R"(sh -c 'cat "a\"b"')", R"-(sh -c 'cat "\$(x)"')-",
          R"(sh -c 'cat "\`x\`"')", R"(sh -c 'cat "a\\b"')", R"(sh -c 'cat "-n"')", "sh -c 'cat \"a\nb\"'"}},
        {R"(sh -c "cat '%n'")",
         {R"(sh -c "cat 'a'\\''b'")", R"(sh -c "cat 'a\"b'")", R"(sh -c "cat '\$(x)'")",
          R"(sh -c "cat '\`x\`'")", R"(sh -c "cat 'a\\b'")", R"(sh -c "cat '-n'")", "sh -c \"cat 'a\nb'\""}},
        {R"(sh -c "cat \"%n\"")",
         {R"(sh -c "cat \"a'b\"")", R"(sh -c "cat \"a\\\"b\"")", R"-(sh -c "cat \"\\\$(x)\"")-",
          R"(sh -c "cat \"\\\`x\\\`\"")", R"(sh -c "cat \"a\\\\b\"")", R"(sh -c "cat \"-n\"")",
          "sh -c \"cat \\\"a\nb\\\"\""}},
        // Every file's value a word of its own, in quotes of its own where the parameter is in quotes.
        {"prog %N",
         {R"(prog 'a'\''b' 'b c')", R"(prog 'a"b' 'b c')", "prog '$(x)' 'b c'", "prog '`x`' 'b c'",
          R"(prog 'a\b' 'b c')", "prog '-n' 'b c'", "prog 'a\nb' 'b c'"}},
        {"prog '%N'",
         {R"(prog 'a'\''b' 'b c')", R"(prog 'a"b' 'b c')", "prog '$(x)' 'b c'", "prog '`x`' 'b c'",
          R"(prog 'a\b' 'b c')", "prog '-n' 'b c'", "prog 'a\nb' 'b c'"}},
        {R"(prog "%N")",
         {R"(prog "a'b" "b c")", R"(prog "a\"b" "b c")", R"-(prog "\$(x)" "b c")-", R"(prog "\`x\`" "b c")",
          R"(prog "a\\b" "b c")", R"(prog "-n" "b c")", "prog \"a\nb\" \"b c\""}},
        {"sh -c 'cat %N'",
         {R"(sh -c 'cat '\''a'\''\'\'''\''b'\'' '\''b c'\''')", R"(sh -c 'cat '\''a"b'\'' '\''b c'\''')",
          R"(sh -c 'cat '\''$(x)'\'' '\''b c'\''')", R"(sh -c 'cat '\''`x`'\'' '\''b c'\''')",
          R"(sh -c 'cat '\''a\b'\'' '\''b c'\''')", R"(sh -c 'cat -n '\''b c'\''')",
          "sh -c 'cat '\\''a\nb'\\'' '\\''b c'\\'''"}},
        {R"(sh -c "cat %N")",
         {R"(sh -c "cat 'a'\\''b' 'b c'")", R"(sh -c "cat 'a\"b' 'b c'")", R"(sh -c "cat '\$(x)' 'b c'")",
          R"(sh -c "cat '\`x\`' 'b c'")", R"(sh -c "cat 'a\\b' 'b c'")", R"(sh -c "cat -n 'b c'")",
          "sh -c \"cat 'a\nb' 'b c'\""}},
        {R"(sh -c 'cat "%N"')",
         {R"(sh -c 'cat "a'\''b" "b c"')", R"(sh -c 'cat "a\"b" "b c"')", R"-(sh -c 'cat "\$(x)" "b c"')-",
          R"(sh -c 'cat "\`x\`" "b c"')", R"(sh -c 'cat "a\\b" "b c"')", R"(sh -c 'cat "-n" "b c"')",
          "sh -c 'cat \"a\nb\" \"b c\"'"}},
        {R"(sh -c "cat '%N'")",
         {R"(sh -c "cat 'a'\\''b' 'b c'")", R"(sh -c "cat 'a\"b' 'b c'")", R"(sh -c "cat '\$(x)' 'b c'")",
          R"(sh -c "cat '\`x\`' 'b c'")", R"(sh -c "cat 'a\\b' 'b c'")", R"(sh -c "cat '-n' 'b c'")",
          "sh -c \"cat 'a\nb' 'b c'\""}},
        {R"(sh -c "cat \"%N\"")",
         {R"(sh -c "cat \"a'b\" \"b c\"")", R"(sh -c "cat \"a\\\"b\" \"b c\"")",
          R"(sh -c "cat \"\\\$(x)\" \"b c\"")", R"(sh -c "cat \"\\\`x\\\`\" \"b c\"")",
          R"(sh -c "cat \"a\\\\b\" \"b c\"")", R"(sh -c "cat \"-n\" \"b c\"")",
          "sh -c \"cat \\\"a\nb\\\" \\\"b c\\\"\""}},
    };
    for (const auto& [command, lines] : cases) {
        // A nested script is quoted once per layer. For a'b in sh -c 'cat %n', the script needs
        // the word 'a'\''b'; then each single quote of that word becomes '\'' for the outer
        // quotes, which gives '\''a'\''\'\'''\''b'\''. A plain value such as -n stays bare inside
        // a script but is quoted at the top level.
        for (size_t index = 0; index < std::size(names); ++index)
            EXPECT_EQ(expand(command, names[index]), lines[index]) << command << " with " << names[index];
    }
}

TEST(CustomActionsCommand, BackslashesAndADollarBeforeAParameterGiveTheseExactLines)
{
    // A backslash before a parameter goes, as the script's own backslash before the value does, except
    // before a "%" that ends the command; a "$" right before the value keeps to itself.
    const struct {
        // Backslashes count as the script sees them, after the outer quotes are undone. In double
        // quotes, \\%n reaches the script as one backslash, which goes, while \\\\%n reaches it as
        // an escaped pair, which stays. In single quotes nothing is undone, so \\%n is already
        // that pair.
        const char* command;
        // The empty quotes after a dollar part it from the value's opening quote. Joined to it, as
        // in $'a', the dollar would start a bash quoting form with escapes of its own.
        const char* line;
    } cases[] = {
        {R"(prog \%n 5\%)", R"(prog 'a'\''b' 5\%)"},
        {R"(sh -c 'cat \%n')", R"(sh -c 'cat '\''a'\''\'\'''\''b'\''')"},
        {R"(sh -c 'cat \\%n')", R"(sh -c 'cat \\'\''a'\''\'\'''\''b'\''')"},
        {R"(sh -c "cat \%n")", R"(sh -c "cat 'a'\\''b'")"},
        {R"(sh -c "cat \\%n")", R"(sh -c "cat 'a'\\''b'")"},
        {R"(sh -c "cat \\\\%n")", R"(sh -c "cat \\\\'a'\\''b'")"},
        {R"(sh -c "cat \x%n")", R"(sh -c "cat \x'a'\\''b'")"},
        {"prog $%n", R"(prog $'''a'\''b')"},
        {"bash -c 'cat $%n'", R"(bash -c 'cat $'\'''\'''\''a'\''\'\'''\''b'\''')"},
        {R"(bash -c "cat $%n")", R"(bash -c "cat $'''a'\\''b'")"},
        {R"(bash -c 'cat "$%n"')", R"(bash -c 'cat "$""a'\''b"')"},
        {R"(prog %n\)", R"(prog 'a'\''b'\)"},
        // Alone in its quotes once what stands before it in them gave nothing.
        {R"(prog "%x%n" "\%n")", R"(prog "a'b" "a'b")"},
    };
    // Every case uses the name a'b, since a single quote shows at once which quoting style was
    // chosen and how many layers deep.
    for (const auto& [command, line] : cases)
        EXPECT_EQ(expand(command, "a'b"), line) << command;
}

/*
 * Replaces text in names, either plain text through sbr_replace_all or the first match of a
 * regular expression through SbrRegex. A change of the pattern, the case option or the regexp
 * option leads to compile, which renews the expression and its error together; process then uses
 * the expression for name after name without compiling again. The error decides the colour and
 * tooltip of the pattern's entry. The replacement takes no part in this and is read when a name is
 * processed.
 */
#include "plugins/renamers/replace_renamer.h"

#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"
#include "extensions/dynamic_type.h"
#include "plugins/renamers/controls.h"
#include "plugins/renamers/search.h"
#include "plugins/renamers/settings.h"

#include <memory>

struct KorvelSbrReplaceRenamer {
    KorvelxRenamer parent;

    // expression and error are derived from pattern, case_sensitive and regexp. Only compile
    // writes them, so code that changes one of the three has to run it afterwards.
    struct State {
        bool case_sensitive = false;
        std::string pattern;
        std::string replacement;
        bool regexp = false;
        // None while the pattern is not an expression, or not compiled because it is plain text.
        std::unique_ptr<SbrRegex> expression;
        // Why the pattern is not an expression; empty while it is.
        std::string error;
        WeakRef<GtkWidget> pattern_entry;
    } state;
};

struct KorvelSbrReplaceRenamerClass {
    KorvelxRenamerClass parent;
};

DEFINE_DYNAMIC_TYPE(KorvelSbrReplaceRenamer, korvel_sbr_replace_renamer, KORVELX_TYPE_RENAMER)

namespace {

// One row of the table: the label and the entry of a text, and the check button of an option.
struct Row {
    const char* label;
    // text and option are property names from which the controls are made, so they must match the
    // names in the class initialiser.
    const char* text;
    const char* text_tooltip;
    // Shares the row with the text but need not concern it: "case-sensitive" stands beside the
    // replacement and governs the search.
    const char* option;
    const char* option_label;
    const char* option_tooltip;
};

// Translated when the controls are made.
const Row rows[] = {
    {N_("_Search For:"), "pattern", N_("Enter the text to search for in the file names."), "regexp",
     N_("POSIX extended regular _expression"),
     N_("If you enable this option, the pattern will be treated as a regular expression and matched using POSIX "
        "extended regular expressions. Check documentation for details about the regular expression syntax.")},
    {N_("Replace _With:"), "replacement",
     N_("Enter the text that should be used as replacement for the pattern above."), "case-sensitive",
     N_("C_ase Sensitive Search"),
     N_("If you enable this option, the pattern will be searched in a case-sensitive manner. The default is to "
        "use a case-insensitive search.")},
};

} // namespace

// Shows on the pattern's entry whether the pattern is what the search needs.
static void show_pattern_state(KorvelSbrReplaceRenamer* renamer)
{
    // Empty until the init function has stored the entry; a compilation before that has nothing to
    // mark.
    GtkWidget* entry = renamer->state.pattern_entry.get();
    if (!entry)
        return;
    const std::string& error = renamer->state.error;
    sbr_mark_invalid(entry, !error.empty());
    // Without an error the usual tooltip comes back, so that no old message lingers. This relies
    // on rows[0] being the pattern's row.
    gtk_widget_set_tooltip_text(entry, error.empty() ? _(rows[0].text_tooltip) : error.c_str());
}

static void compile(KorvelSbrReplaceRenamer* renamer)
{
    auto& state = renamer->state;
    // Both are emptied first, so that switching to plain text leaves no old expression behind, nor
    // an old error that would keep the entry marked.
    state.expression.reset();
    state.error.clear();
    if (state.regexp)
        state.expression = SbrRegex::compile(state.pattern, state.case_sensitive, state.error);
    // Comes last because it reads the error that the compilation has just left.
    show_pattern_state(renamer);
}

static std::string process(KorvelxRenamer* renamer, KorvelxFileInfo*, const char* text, guint)
{
    const auto& state = KORVEL_SBR_REPLACE_RENAMER(renamer)->state;
    // Tested before either kind of search, so an empty pattern changes no name in plain or regexp
    // mode.
    if (state.pattern.empty())
        return text;
    // Has to come before the test of the expression, which is null in plain mode as well; the
    // other way round, a plain search would never run.
    if (!state.regexp)
        return sbr_replace_all(text, state.pattern, state.replacement, state.case_sensitive);
    // In regexp mode a null expression means that the pattern did not compile, and the name passes
    // through.
    if (!state.expression)
        return text;
    return state.expression->replace_first(text, state.replacement);
}

static void korvel_sbr_replace_renamer_class_init(KorvelSbrReplaceRenamerClass* klass)
{
    klass->parent.process = process;
    install_properties<KorvelSbrReplaceRenamer>(
        klass,
        {
            property<korvel_sbr_replace_renamer_get_case_sensitive,
                     korvel_sbr_replace_renamer_set_case_sensitive>(
                sbr_flag_setting("case-sensitive", false)),
            property<korvel_sbr_replace_renamer_get_pattern, korvel_sbr_replace_renamer_set_pattern>(
                sbr_text_setting("pattern", "")),
            property<korvel_sbr_replace_renamer_get_replacement, korvel_sbr_replace_renamer_set_replacement>(
                sbr_text_setting("replacement", "")),
            property<korvel_sbr_replace_renamer_get_regexp, korvel_sbr_replace_renamer_set_regexp>(
                sbr_flag_setting("regexp", false)),
        });
}

static GtkWidget* attach_row(KorvelSbrReplaceRenamer* renamer, GtkWidget* table, guint top, const Row& row)
{
    auto* base = KORVELX_RENAMER(renamer);
    GtkWidget* entry = sbr_entry_new(base, row.text);
    gtk_widget_set_tooltip_text(entry, _(row.text_tooltip));
    gtk_table_attach(GTK_TABLE(table), sbr_label_new(_(row.label), entry), 0, 1, top, top + 1, GTK_FILL,
                     GTK_FILL, 0, 0);
    // Only this column expands, so the two entries take up any extra width of the page.
    gtk_table_attach(GTK_TABLE(table), entry, 1, 2, top, top + 1, GtkAttachOptions(GTK_EXPAND | GTK_FILL),
                     GTK_FILL, 0, 0);
    GtkWidget* button = sbr_check_button_new(base, row.option, _(row.option_label));
    gtk_widget_set_tooltip_text(button, _(row.option_tooltip));
    gtk_table_attach(GTK_TABLE(table), button, 2, 3, top, top + 1, GTK_FILL, GTK_FILL, 0, 0);
    return entry;
}

static void korvel_sbr_replace_renamer_init(KorvelSbrReplaceRenamer* renamer)
{
    GtkWidget* table = gtk_table_new(2, 3, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 12);
    gtk_box_pack_start(GTK_BOX(renamer), table, FALSE, FALSE, 0);

    GtkWidget* pattern = attach_row(renamer, table, 0, rows[0]);
    renamer->state.pattern_entry.reset(pattern);
    // Marks a pattern that was already faulty when the entry is realized, after GTK's own handler.
    connect_object(pattern, "realize", show_pattern_state, renamer, G_CONNECT_AFTER);
    attach_row(renamer, table, 1, rows[1]);
    gtk_widget_show_all(table);
}

bool korvel_sbr_replace_renamer_get_case_sensitive(KorvelSbrReplaceRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer), false);
    return renamer->state.case_sensitive;
}

void korvel_sbr_replace_renamer_set_case_sensitive(KorvelSbrReplaceRenamer* renamer, bool case_sensitive)
{
    g_return_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer));
    // The option is built into the compiled expression, so the old expression would go on matching
    // by the old rule.
    sbr_update_setting(renamer, renamer->state.case_sensitive, case_sensitive, "case-sensitive", compile);
}

const char* korvel_sbr_replace_renamer_get_pattern(KorvelSbrReplaceRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer), nullptr);
    return renamer->state.pattern.c_str();
}

void korvel_sbr_replace_renamer_set_pattern(KorvelSbrReplaceRenamer* renamer, const char* pattern)
{
    g_return_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer));
    g_return_if_fail(pattern == NULL || g_utf8_validate(pattern, -1, NULL));
    sbr_update_setting(renamer, renamer->state.pattern, pattern, "pattern", compile);
}

bool korvel_sbr_replace_renamer_get_regexp(KorvelSbrReplaceRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer), false);
    return renamer->state.regexp;
}

void korvel_sbr_replace_renamer_set_regexp(KorvelSbrReplaceRenamer* renamer, bool regexp)
{
    g_return_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer));
    // Turning this on tries the stored pattern as an expression: "(1" is fine as plain text but
    // becomes an error here, and turning it off clears the error again.
    sbr_update_setting(renamer, renamer->state.regexp, regexp, "regexp", compile);
}

const char* korvel_sbr_replace_renamer_get_replacement(KorvelSbrReplaceRenamer* renamer)
{
    g_return_val_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer), nullptr);
    return renamer->state.replacement.c_str();
}

void korvel_sbr_replace_renamer_set_replacement(KorvelSbrReplaceRenamer* renamer, const char* replacement)
{
    g_return_if_fail(KORVEL_SBR_IS_REPLACE_RENAMER(renamer));
    g_return_if_fail(replacement == NULL || g_utf8_validate(replacement, -1, NULL));
    // Does not pass compile, unlike the other setters: the expression is made from the pattern and
    // the case option alone.
    sbr_update_setting(renamer, renamer->state.replacement, replacement, "replacement");
}

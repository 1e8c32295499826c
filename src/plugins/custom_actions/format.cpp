/*
 * Reads the XML list of actions into records and writes records back as XML. GMarkup drives the
 * reading through three callbacks that share one Parser, whose stack of open elements decides
 * which child is allowed and where text goes. A record is filled while its element is open and
 * handed to the caller's vector when it closes. Reading and writing use the same table for the
 * kinds of file, so their names agree in both directions.
 */
#include "plugins/custom_actions/format.h"

#include "base/owned.h"
#include "base/text.h"
#include "util/locale.h"

#include <array>
#include <cstring>

namespace {

// Where the parser stands in the document. The elements for kinds of file share the last state,
// since they differ only in the bit that they set.
enum class State {
    start,
    actions,
    action,
    icon,
    name,
    command,
    patterns,
    description,
    kind,
};

// An element name and the state that it opens. The type stays 0 for elements that hold text, which
// keeps uca_format from writing them among the kinds.
struct Element {
    const char* name;
    State state;
    // For the kind elements.
    guint type = 0;
};

// Inside `action`, in the order in which the kinds are written.
constexpr std::array action_elements{
    Element{"icon", State::icon},
    Element{"name", State::name},
    Element{"command", State::command},
    Element{"description", State::description},
    Element{"patterns", State::patterns},
    Element{"directories", State::kind, KORVEL_UCA_TYPE_DIRECTORIES},
    Element{"audio-files", State::kind, KORVEL_UCA_TYPE_AUDIO_FILES},
    Element{"image-files", State::kind, KORVEL_UCA_TYPE_IMAGE_FILES},
    Element{"other-files", State::kind, KORVEL_UCA_TYPE_OTHER_FILES},
    Element{"text-files", State::kind, KORVEL_UCA_TYPE_TEXT_FILES},
    Element{"video-files", State::kind, KORVEL_UCA_TYPE_VIDEO_FILES},
};

// A name or description in several languages: the one that fits the locale best.
struct Localised {
    std::string text;
    // Stays 0 until a text marked with a matching language is taken.
    int best_score = 0;
    // Whether the element being read is the one chosen so far.
    bool in_use = false;

    void start(const char* locale, const char* language)
    {
        if (!language) {
            // Text without a language is the fallback: it is taken only while no language has
            // matched, so it cannot displace a translation read earlier.
            in_use = best_score == 0;
        } else {
            // Only a strictly better score wins, so the first of two equal matches stays, and a
            // score of 0 is not enough. With scores of 20, 50 and 50 the second text is kept. A
            // null locale matches no language.
            const int score = locale ? yolm_locale_match(locale, language) : 0;
            in_use = score > best_score;
            if (in_use)
                best_score = score;
        }
        // Drops the text chosen before; on_text then appends the new one.
        if (in_use)
            text.clear();
    }
};

// Shared by the callbacks for one run. It refers to the caller's vector and locale, which must
// outlive the parse.
struct Parser {
    const char* locale;
    std::vector<UcaRecord>& actions;
    // The states of the open elements, innermost last; the element names of `action`'s children.
    std::vector<std::pair<State, const char*>> stack{{State::start, nullptr}};

    // The action being read. Its name and description wait in the two members below until the
    // action closes.
    UcaRecord record;
    Localised name;
    Localised description;
};

} // namespace

static const char* language_of(const gchar** names, const gchar** values)
{
    // The two arrays run in parallel, and a null name ends them.
    for (; *names; ++names, ++values) {
        if (g_str_equal(*names, "xml:lang"))
            return *values;
    }
    return nullptr;
}

static void start_action(Parser& parser)
{
    // Clears the scores along with the texts; otherwise a good match in one action would block the
    // names of the next.
    parser.record = {};
    parser.name = {};
    parser.description = {};
}

static bool start_in_action(Parser& parser, const gchar* element, const gchar** names, const gchar** values)
{
    for (const Element& candidate : action_elements) {
        if (!g_str_equal(candidate.name, element))
            continue;
        switch (candidate.state) {
        case State::icon:
            // on_text appends, so a repeated element must start empty to replace the earlier one.
            parser.record.icon.clear();
            break;
        case State::command:
            parser.record.command.clear();
            break;
        case State::patterns:
            parser.record.patterns.clear();
            break;
        case State::name:
            parser.name.start(parser.locale, language_of(names, values));
            break;
        case State::description:
            parser.description.start(parser.locale, language_of(names, values));
            break;
        default:
            // The element's presence sets the bit, and any text inside it is ignored.
            parser.record.types |= candidate.type;
            break;
        }
        // Stores the table's name, which lives as long as the program, and not `element`, which
        // GMarkup owns.
        parser.stack.emplace_back(candidate.state, candidate.name);
        return true;
    }
    return false;
}

static void on_start(GMarkupParseContext*, const gchar* element, const gchar** names, const gchar** values,
                     gpointer data, GError** error)
{
    Parser& parser = *static_cast<Parser*>(data);
    const State state = parser.stack.back().first;
    bool known = false;
    if (state == State::start && g_str_equal(element, "actions")) {
        parser.stack.emplace_back(State::actions, "actions");
        known = true;
    } else if (state == State::actions && g_str_equal(element, "action")) {
        start_action(parser);
        parser.stack.emplace_back(State::action, "action");
        known = true;
    } else if (state == State::action) {
        known = start_in_action(parser, element, names, values);
    }
    // Setting the error makes GMarkup stop. Elements nested in a text or kind element end here
    // too, as no branch accepts them.
    if (!known)
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, "Unknown element <%s>", element);
}

static void on_end(GMarkupParseContext*, const gchar* element, gpointer data, GError** error)
{
    Parser& parser = *static_cast<Parser*>(data);
    // A copy, so popping the stack below does not affect it.
    const auto [state, name] = parser.stack.back();
    if (state == State::start) {
        g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                            "End element handler called while in root context");
        return;
    }
    if (!g_str_equal(name, element)) {
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "Unknown closing element <%s>",
                    element);
        return;
    }
    if (state == State::action) {
        // Only now is it settled which language won, as a better one could come at any point
        // inside the action.
        parser.record.name = parser.name.text;
        parser.record.description = parser.description.text;
        parser.actions.push_back(std::move(parser.record));
        // Gives the moved-from record a defined, empty value again.
        parser.record = {};
    }
    parser.stack.pop_back();
}

static void on_text(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**)
{
    Parser& parser = *static_cast<Parser*>(data);
    // The text has a length and need not end in a null byte. It can arrive in several pieces,
    // hence the appending.
    const std::string_view piece(text, length);
    switch (parser.stack.back().first) {
    case State::icon:
        parser.record.icon += piece;
        break;
    case State::command:
        parser.record.command += piece;
        break;
    case State::patterns:
        parser.record.patterns += piece;
        break;
    case State::name:
        if (parser.name.in_use)
            parser.name.text += piece;
        break;
    case State::description:
        if (parser.description.in_use)
            parser.description.text += piece;
        break;
    // Mostly the white space between elements, which carries no meaning.
    default:
        break;
    }
}

// Actions are appended as they close, so after a failure the vector still holds those read before
// the error.
bool uca_parse(std::string_view text, const char* locale, std::vector<UcaRecord>& actions, GError** error)
{
    static const GMarkupParser callbacks{.start_element = on_start, .end_element = on_end, .text = on_text};
    Parser parser{locale, actions};
    const Owned<GMarkupParseContext, g_markup_parse_context_free> context(
        g_markup_parse_context_new(&callbacks, GMarkupParseFlags(0), &parser, nullptr));
    // The second call reports a document that stops while elements are still open, which the first
    // accepts as unfinished input.
    return g_markup_parse_context_parse(context.get(), text.data(), gssize(text.size()), error) &&
           g_markup_parse_context_end_parse(context.get(), error);
}

static std::string escaped(const std::string& text)
{
    // Characters such as "&" and "<", common in shell commands, become entities that GMarkup turns
    // back on reading.
    return take_string(g_markup_escape_text(text.c_str(), -1));
}

std::string uca_format(std::span<const UcaRecord> actions)
{
    // The declaration is spelt as the file has always had it, attributes and all.
    std::string text = "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions>";
    for (const UcaRecord& action : actions) {
        text += "<action>";
        // Written without a language, so the name and description are read back in any locale.
        text += strprintf("<icon>%s</icon><name>%s</name><command>%s</command>"
                          "<description>%s</description><patterns>%s</patterns>",
                          escaped(action.icon).c_str(), escaped(action.name).c_str(),
                          escaped(action.command).c_str(), escaped(action.description).c_str(),
                          escaped(action.patterns).c_str());
        for (const Element& element : action_elements) {
            // Each set bit gives one empty element, in table order; directories plus text files
            // write two.
            if (action.types & element.type)
                text += strprintf("<%s/>", element.name);
        }
        text += "</action>";
    }
    text += "</actions>\n";
    return text;
}

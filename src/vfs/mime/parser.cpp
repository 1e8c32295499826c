/*
 * Finds the best comment of a MIME type's XML in one pass of GLib's markup parser. The handlers
 * share one Parser through the user data pointer: its stack of states tells where the parse
 * stands, and its best score tells whether a new comment beats the one held. Opening a comment
 * decides whether its text is collected, the text handler appends it, and closing it ends the
 * collecting. Loading from a path only adds the file's bytes and the locale of the messages.
 */
#include "vfs/mime/parser.h"

#include "base/error.h"
#include "base/owned.h"
#include "util/locale.h"

#include <cstring>
#include <vector>

namespace {

// Where the parse stands, one entry on the stack for each open element. An element with no meaning
// at its place is pushed as ignored, so that its end tag still has an entry to pop.
enum class State { root, mime_type, comment, ignored };

struct Parser {
    const char* locale;
    std::vector<State> states{State::root};
    // The score of the best translation so far; 0 while none has fitted.
    int best_score = 0;
    bool collecting = false;
    std::string comment;
};

} // namespace

// The two arrays run in parallel and a null name ends them. The result belongs to the markup
// parser and holds only during the callback.
static const char* language_of(const char** names, const char** values)
{
    for (; *names; ++names, ++values) {
        if (g_str_equal(*names, "xml:lang"))
            return *values;
    }
    return nullptr;
}

// A translation that fits better than all before it starts the comment afresh; an untranslated comment
// counts only while no translation fits at all.
static void begin_comment(Parser& parser, const char* language)
{
    const int score = language && parser.locale ? yolm_locale_match(parser.locale, language) : 0;
    // With scores of 0 for an untranslated comment, then 3, then 2, the second replaces the first
    // and the third is passed over. A translation that scores 0 is never taken, so without a
    // locale only untranslated comments count.
    parser.collecting = language ? score > parser.best_score : parser.best_score == 0;
    if (parser.collecting) {
        parser.comment.clear();
        parser.best_score = std::max(parser.best_score, score);
    }
}

static void start_element_handler(GMarkupParseContext*, const char* element, const char** names,
                                  const char** values, gpointer data, GError** error)
{
    Parser& parser = *static_cast<Parser*>(data);
    switch (parser.states.back()) {
    case State::root:
        // A wrong outermost element fails the whole parse, while an unknown element further in is
        // merely ignored.
        if (!g_str_equal(element, "mime-type")) {
            g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, "Unknown element <%s>",
                        element);
            return;
        }
        parser.states.push_back(State::mime_type);
        return;
    case State::mime_type:
        if (g_str_equal(element, "comment")) {
            parser.states.push_back(State::comment);
            begin_comment(parser, language_of(names, values));
            return;
        }
        break;
    case State::comment:
    case State::ignored:
        break;
    }
    // Everything below an ignored element is ignored too, even a "comment".
    parser.states.push_back(State::ignored);
}

static void end_element_handler(GMarkupParseContext*, const char* element, gpointer data, GError** error)
{
    Parser& parser = *static_cast<Parser*>(data);
    const State state = parser.states.back();
    // Refusing to pop here keeps the root entry at the bottom, so states.back() always has an
    // element to return.
    if (state == State::root) {
        g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                            "End element handler called while in root context");
        return;
    }
    if ((state == State::mime_type && !g_str_equal(element, "mime-type")) ||
        (state == State::comment && !g_str_equal(element, "comment"))) {
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, "Unknown closing element <%s>",
                    element);
        return;
    }
    if (state == State::comment)
        parser.collecting = false;
    parser.states.pop_back();
}

static void text_handler(GMarkupParseContext*, const char* text, gsize length, gpointer data, GError**)
{
    Parser& parser = *static_cast<Parser*>(data);
    // Text inside an element nested in a comment is left out, but collecting goes on after it:
    // "a<b>c</b>d" yields "ad". That is why the pieces are appended; each comes with a length, not
    // a terminating NUL.
    if (parser.states.back() == State::comment && parser.collecting)
        parser.comment.append(text, length);
}

std::optional<std::string> _korvel_vfs_mime_parser_parse_comment(std::string_view markup, const char* locale,
                                                                 GError** error)
{
    static const GMarkupParser handlers = {
        .start_element = start_element_handler,
        .end_element = end_element_handler,
        .text = text_handler,
    };
    // Declared before the context, which keeps a pointer to it, and so destroyed after it.
    Parser parser{locale};
    Owned<GMarkupParseContext, g_markup_parse_context_free> context(
        g_markup_parse_context_new(&handlers, GMarkupParseFlags(0), &parser, nullptr));
    // The second call is what reports a document that stops with elements still open.
    if (!g_markup_parse_context_parse(context.get(), markup.data(), markup.size(), error) ||
        !g_markup_parse_context_end_parse(context.get(), error))
        return std::nullopt;
    return std::move(parser.comment);
}

std::optional<std::string> _korvel_vfs_mime_parser_load_comment(const char* path, GError** error)
{
    gchar* content = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path, &content, &length, error))
        return std::nullopt;
    // Frees the buffer after the parse below, which reads it in place.
    Owned<gchar, g_free> owned(content);
    const std::optional<std::string> locale = yolm_message_locale();
    return _korvel_vfs_mime_parser_parse_comment({content, length}, locale ? locale->c_str() : nullptr,
                                                 error);
}

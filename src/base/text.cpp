/*
 * Moves text between GLib's allocations and std::string, and offers small helpers for lists, white
 * space and paths. The take functions copy what they are given and then free it. The formatting,
 * path and quoting helpers hand GLib's result straight to take_string(), which therefore releases
 * their buffers.
 */
#include "base/text.h"

#include <cstdarg>
#include <unordered_set>

std::string take_string(gchar* text)
{
    return take_optional_string(text).value_or("");
}

std::optional<std::string> take_optional_string(gchar* text)
{
    std::optional<std::string> copy = optional_string(text);
    g_free(text);
    return copy;
}

std::vector<std::string> take_strv(gchar** texts)
{
    if (!texts)
        return {};
    std::vector<std::string> copy(texts, texts + g_strv_length(texts));
    g_strfreev(texts);
    return copy;
}

std::vector<gchar*> borrow_strv(std::span<const std::string> texts)
{
    std::vector<gchar*> pointers;
    // One extra place for the terminating null. The pointers lead into the strings themselves, so
    // they hold only while `texts` lives unchanged.
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts)
        pointers.push_back(const_cast<gchar*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string strprintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    gchar* text = g_strdup_vprintf(format, arguments);
    va_end(arguments);
    return take_string(text);
}

std::vector<std::string> split(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    // An empty delimiter would be found at 0 and remove nothing, so the loop would not end; it is
    // skipped, and the whole text becomes one piece.
    for (size_t end; !delimiter.empty() && (end = text.find(delimiter)) != text.npos;) {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + delimiter.size());
    }
    // What follows the last delimiter is a piece even when empty: "a,b," split at "," gives "a",
    // "b" and "".
    pieces.emplace_back(text);
    return pieces;
}

std::string join(std::span<const std::string> pieces, std::string_view delimiter)
{
    std::string text;
    for (const std::string& piece : pieces) {
        // Compares addresses, not contents, to recognise the first piece, so an empty first piece
        // is still followed by a delimiter: "" and "a" give ",a".
        if (&piece != pieces.data())
            text += delimiter;
        text += piece;
    }
    return text;
}

void remove_duplicates(std::vector<std::string>& texts)
{
    std::unordered_set<std::string> seen;
    // insert() reports false for a text already seen, and the texts are visited in order: b, a, b
    // becomes b, a.
    std::erase_if(texts, [&](const std::string& text) { return !seen.insert(text).second; });
}

void append_unique(std::vector<std::string>& texts, std::span<const std::string> more)
{
    // `more` must not view `texts` itself, because growing the vector can move its strings.
    // Duplicates that were in `texts` beforehand go as well.
    texts.insert(texts.end(), more.begin(), more.end());
    remove_duplicates(texts);
}

std::string_view trim(std::string_view text)
{
    constexpr std::string_view white_space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(white_space);
    // With nothing but white space, `first` is npos and the substr() below would throw. The empty
    // view returned still points into the text, at its end.
    if (first == text.npos)
        return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

std::string join_path(const std::string& folder, const std::string& name)
{
    return take_string(g_build_filename(folder.c_str(), name.c_str(), nullptr));
}

std::string path_dirname(const std::string& path)
{
    return take_string(g_path_get_dirname(path.c_str()));
}

std::string path_basename(const std::string& path)
{
    return take_string(g_path_get_basename(path.c_str()));
}

std::string shell_quote(const std::string& text)
{
    return take_string(g_shell_quote(text.c_str()));
}

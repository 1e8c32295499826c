/*
 * Checks which comment the parser picks from a MIME type description for a given locale, and that
 * malformed markup or an unreadable file gives no comment and a filled Error.
 */
#include "base/error.h"
#include "vfs/mime/parser.h"

#include <gmock/gmock.h>

// The order matters: the second untranslated comment must replace the first, and the one nested in
// sub-class-of comes last, so it would win if the parser did not ignore it.
static const char* const description = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-type xmlns="http://www.freedesktop.org/standards/shared-mime-info" type="text/x-foo">
  <comment>Foo text</comment>
  <comment xml:lang="de">Foo-Text</comment>
  <comment xml:lang="de_AT">Foo-Text aus Wien</comment>
  <comment xml:lang="fr">Texte foo</comment>
  <comment>Later untranslated</comment>
  <sub-class-of type="text/plain"><comment>ignored inside</comment></sub-class-of>
</mime-type>
)";

TEST(MimeParser, TheCommentThatBestFitsTheLocaleWins)
{
    // Codeset and modifier do not count: de_AT.UTF-8@euro finds de_AT. de_DE has no comment of its
    // own and falls back to de, while it_IT finds neither and gets the untranslated one.
    const struct {
        const char* locale;
        const char* comment;
    } cases[] = {
        {nullptr, "Later untranslated"},
        {"C.UTF-8", "Later untranslated"},
        {"de_DE.UTF-8", "Foo-Text"},
        {"de_AT.UTF-8@euro", "Foo-Text aus Wien"},
        {"fr", "Texte foo"},
        {"it_IT", "Later untranslated"},
    };
    for (const auto& [locale, comment] : cases) {
        Error error;
        EXPECT_EQ(_korvel_vfs_mime_parser_parse_comment(description, locale, error.out()), comment)
            << (locale ? locale : "no locale");
        EXPECT_FALSE(error);
    }
}

TEST(MimeParser, MarkupOfAnotherShapeIsAnError)
{
    // A null message means that any error will do. The third case has a complete comment, but the
    // root element is never closed, so the comment must not be returned.
    const struct {
        const char* markup;
        const char* message;
    } cases[] = {
        {"<mime-info><comment>x</comment></mime-info>", "Unknown element <mime-info>"},
        {"<mime-type><comment>x</glob></mime-type>", nullptr},
        {"<mime-type><comment>x</comment>", nullptr},
        {"", nullptr},
        {"\xff\xfe<", nullptr},
    };
    for (const auto& [markup, message] : cases) {
        Error error;
        EXPECT_EQ(_korvel_vfs_mime_parser_parse_comment(markup, "de", error.out()), std::nullopt) << markup;
        ASSERT_TRUE(error) << markup;
        if (message) {
            EXPECT_STREQ(error.message(), message);
        }
    }
    Error error;
    EXPECT_EQ(_korvel_vfs_mime_parser_load_comment("/nonexistent/x.xml", error.out()), std::nullopt);
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

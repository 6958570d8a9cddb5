/*
 * Checks which cask tokens are accepted, with `isWellFormed()` and `parse()` held to the same
 * answer for each example.
 */
#include "installer/CaskToken.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(CaskToken, OnlyHomebrewsFormPasses)
{
    struct Case {
        QString token;
        bool wellFormed;
    };
    const Case cases[] = {
        {u"example"_s, true},
        {u"visual-studio-code"_s, true},
        {u"font-fira_code"_s, true},
        {u"python@3.12"_s, true},
        {u"notepad++"_s, true},
        {u"1password"_s, true},
        {u"a-"_s, true},
        {u"google-chrome@beta"_s, true},
        {u"temurin@21"_s, true},
        {u"4k-video-downloader"_s, true},
        {u"font-3270-nerd-font"_s, true},
        {QString(), false},
        {u"-v"_s, false},
        {u"--force"_s, false},
        {u"Example"_s, false},
        {u"Foo;rm"_s, false},
        {u"it's"_s, false},
        {u"two words"_s, false},
        {u"homebrew/cask/example"_s, false},
        {u"example\n"_s, false},
        {u"caf\u00e9"_s, false},
        {u"$(id)"_s, false},
        // A hidden file, a folder or a cask file of its own on the command line.
        {u"..app"_s, false},
        {u".example"_s, false},
        {u".."_s, false},
        {u"_example"_s, false},
        {u"@example"_s, false},
        {u"+example"_s, false},
        {u"example.rb"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        EXPECT_EQ(CaskToken::isWellFormed(c.token), c.wellFormed);
        const auto parsed = CaskToken::parse(c.token);
        EXPECT_EQ(parsed.isOk(), c.wellFormed);
        // An accepted token keeps its text unchanged; a refused one gives the same `notActionable`
        // error whatever is wrong with it.
        if (parsed)
            EXPECT_EQ(parsed->text(), c.token);
        else
            EXPECT_EQ(parsed.error().kind, InstallError::Case::notActionable);
    }
}

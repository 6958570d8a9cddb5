#include "records/LocalizedSearch.h"

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

TEST(LocalizedSearch, MatchesAsTheStrengthTellsLettersApart)
{
    struct Case {
        const char *text;
        const char *query;
        SearchStrength strength;
        bool found;
    };
    const Case cases[] = {
        {"Cafe", "café", SearchStrength::primary, true},
        {"Café Menu", "CAFE", SearchStrength::primary, true},
        {"com.example.Straße", "strasse", SearchStrength::primary, true},
        {"Cafe", "café", SearchStrength::secondary, false},
        {"CAFÉ", "café", SearchStrength::secondary, true},
        {"Numbers", "numbers ", SearchStrength::primary, false},
        {"Numbers", "umb", SearchStrength::primary, true},
        {"Numbers", "Pages", SearchStrength::primary, false},
        {"Numbers", "", SearchStrength::primary, false},
        {"", "a", SearchStrength::primary, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(localizedContains(QString::fromUtf8(c.text), QString::fromUtf8(c.query), QLocale(QLocale::English),
                                    c.strength),
                  c.found)
            << c.text << " / " << c.query;
    }
}

TEST(LocalizedSearch, OneSearchServesManyTexts)
{
    const LocalizedSearch search(QStringLiteral("ö"), QLocale(QLocale::German), SearchStrength::primary);
    EXPECT_TRUE(search.isIn(QStringLiteral("Photo Booth")));
    EXPECT_FALSE(search.isIn(QStringLiteral("Pages")));
    EXPECT_TRUE(search.isIn(QStringLiteral("Köln")));
}

} // namespace
} // namespace quillmoss

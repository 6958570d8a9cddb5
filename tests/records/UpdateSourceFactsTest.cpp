#include "records/UpdateSourceFacts.h"
#include "records/AppTranslator.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

using S = UpdateSource;
using V = UpdateSourceFacts::Verification;

struct Row {
    UpdateSource source;
    const char *label;
    const char *name;
    bool automatic;
    bool keepsEarlierVersion;
    V verification;
};

// Every kind once: the history and the report store the labels as written, so a changed text
// would split one source into two in what users already have.
constexpr Row rows[] = {
    {S::sparkle, "Sparkle", "Sparkle", true, true, V::edSignature},
    {S::homebrew, "Homebrew", "Homebrew Cask", true, true, V::homebrewChecksum},
    {S::github, "GitHub", "GitHub Releases", true, true, V::feedDigests},
    {S::electronFeed, "Its own updater", "Its own updater", true, true, V::feedDigests},
    {S::tauriFeed, "Tauri", "Tauri", true, true, V::minisignSignature},
    {S::macAppStore, "App Store", "App Store", false, false, V::appStore},
    {S::selfUpdating, "Its own updater", "Updates itself", false, false, V::none},
    {S::unknown, "Manual", "No update source", false, false, V::none},
};

} // namespace

TEST(UpdateSourceFacts, EverySourceHasItsRow)
{
    for (UpdateSource source : allCases<UpdateSource>()) {
        SCOPED_TRACE(rawValue(source).toStdString());
        const Row *row =
            std::find_if(std::begin(rows), std::end(rows), [&](const Row &r) { return r.source == source; });
        ASSERT_NE(row, std::end(rows)) << "a new source kind needs its facts pinned here";
        const UpdateSourceFacts facts = UpdateSourceFacts::of(source);
        EXPECT_EQ(facts.labelText(), QString::fromLatin1(row->label));
        EXPECT_EQ(facts.localizedName(), QString::fromLatin1(row->name));
        EXPECT_EQ(facts.automatic, row->automatic);
        EXPECT_EQ(facts.keepsEarlierVersion, row->keepsEarlierVersion);
        EXPECT_EQ(facts.verification, row->verification);
    }
}

TEST(UpdateSourceFacts, ValueOutsideTheEnumClaimsNothing)
{
    const UpdateSourceFacts facts = UpdateSourceFacts::of(static_cast<UpdateSource>(99));
    EXPECT_EQ(facts.labelText(), QStringLiteral("Manual"));
    EXPECT_FALSE(facts.automatic);
    EXPECT_FALSE(facts.keepsEarlierVersion);
    EXPECT_EQ(facts.verification, V::none);
}

// The name the detail shows is translated when read, the stored label never.
TEST(UpdateSourceFacts, OnlyTheDisplayNameIsTranslated)
{
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    const test::InMemoryUserDefaults app({{QStringLiteral("appLanguage"), QStringLiteral("de")}});
    AppTranslator translator(app, global);
    QCoreApplication::installTranslator(&translator);
    const UpdateSourceFacts selfUpdating = UpdateSourceFacts::of(S::selfUpdating);
    const UpdateSourceFacts unknown = UpdateSourceFacts::of(S::unknown);
    EXPECT_EQ(selfUpdating.localizedName(), QStringLiteral("Aktualisiert sich selbst"));
    EXPECT_EQ(unknown.localizedName(), QStringLiteral("Keine Update-Quelle"));
    EXPECT_EQ(selfUpdating.labelText(), QStringLiteral("Its own updater"));
    EXPECT_EQ(unknown.labelText(), QStringLiteral("Manual"));
    QCoreApplication::removeTranslator(&translator);
}

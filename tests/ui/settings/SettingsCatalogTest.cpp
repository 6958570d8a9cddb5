/*
 * Checks which settings blocks each tab lists under given conditions, and the search that finds a
 * block by its words. Block identifiers join the two: the catalog's sections carry them, the
 * search index is keyed by them, and a match is asked for one identifier at a time. An index is
 * built once, from the user's apps and language names besides the settings' own words, and then
 * serves many queries. Queries are trimmed and folded, and one that is shorter than two characters
 * after trimming counts as no search.
 */
#include "ui/settings/SettingsCatalog.h"
#include "FoundationHarness.h"
#include "ui/settings/SettingsSearch.h"

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

// "id|last" per block of `tab`, in order.
QStringList tabOrder(const QList<SettingsSection> &sections, SettingsTab tab)
{
    QStringList order;
    for (const SettingsSection &section : sections) {
        // The catalog returns the blocks of all tabs in one list, so the others are skipped here.
        // The mark for the last block is part of the text, so a case also checks that it moves
        // when the final block drops out.
        if (section.tab == tab)
            order.append(section.id + (section.isLast ? QStringLiteral("|last") : QString()));
    }
    return order;
}

} // namespace

TEST(SettingsCatalog, EachTabListsItsBlocksInOrderWithTheConditionsOfTheirExistence)
{
    // Shared by the two cases whose level lets something be installed without asking; they differ
    // in the level only.
    const QStringList updatesFull{
        "How much to do on its own", "When to install", "Keep these manual", "Check for updates",
        "When an update is found",   "Updates at once", "Open apps",         "Backups",
        "Quillmoss itself|last"};
    // The conditions are the autonomy level, the number of ignored apps and whether there is an
    // update feed. The level "nothing" removes "When to install" and "Keep these manual". Without
    // a feed "Quillmoss itself" goes, and "Backups" becomes the last block.
    const struct {
        const char *name;
        SettingsConditions conditions;
        SettingsTab tab;
        QStringList order;
    } cases[] = {
        {"updates, everything", {AutonomyLevel::everything, 0, true}, SettingsTab::updates, updatesFull},
        {"updates, critical only", {AutonomyLevel::securityOnly, 0, true}, SettingsTab::updates, updatesFull},
        {"updates, nothing",
         {AutonomyLevel::nothing, 0, true},
         SettingsTab::updates,
         {"How much to do on its own", "Check for updates", "When an update is found", "Updates at once", "Open apps",
          "Backups", "Quillmoss itself|last"}},
        {"updates, no feed",
         {AutonomyLevel::everything, 0, false},
         SettingsTab::updates,
         {"How much to do on its own", "When to install", "Keep these manual", "Check for updates",
          "When an update is found", "Updates at once", "Open apps", "Backups|last"}},
        {"general",
         {AutonomyLevel::everything, 0, false},
         SettingsTab::general,
         {"Language", "Move to a new Mac", "History", "Startup", "Help improve Quillmoss", "Permissions",
          "Quit behavior|last"}},
        {"sources",
         {AutonomyLevel::nothing, 4, false},
         SettingsTab::sources,
         {"Where Quillmoss looks", "Command-line tools", "Ignored apps|last"}},
        {"appearance", {AutonomyLevel::everything, 0, true}, SettingsTab::appearance, {"Apps view", "Appearance|last"}},
        {"shortcuts", {AutonomyLevel::everything, 0, true}, SettingsTab::shortcuts, {"Keyboard shortcuts|last"}},
        {"about", {AutonomyLevel::everything, 0, true}, SettingsTab::about, {"About", "Send feedback|last"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tabOrder(SettingsCatalog::listed(c.conditions), c.tab), c.order);
    }
    EXPECT_EQ(SettingsCatalog::all().size(), 24);
    // The fewest blocks: 24, less the two that need a higher level and the one that needs a feed.
    EXPECT_EQ(SettingsCatalog::listed({AutonomyLevel::nothing, 0, false}).size(), 21);
}

TEST(SettingsCatalog, TheIgnoredBlockCountsInItsTitleButNotInItsIdentifier)
{
    test::FoundationHarness harness;
    // The count is added for this block alone and only above zero, so "History" with 3 stays as it
    // is.
    EXPECT_EQ(SettingsCatalog::title(QStringLiteral("Ignored apps"), 3), QStringLiteral("Ignored apps · 3"));
    EXPECT_EQ(SettingsCatalog::title(QStringLiteral("Ignored apps"), 0), QStringLiteral("Ignored apps"));
    EXPECT_EQ(SettingsCatalog::title(QStringLiteral("History"), 3), QStringLiteral("History"));
    const QList<SettingsSection> listed = SettingsCatalog::listed({AutonomyLevel::everything, 3, true});
    // The identifier stays the same at any count, so the index, which is keyed by it, still finds
    // the block.
    EXPECT_EQ(tabOrder(listed, SettingsTab::sources).last(), QStringLiteral("Ignored apps|last"));

    // The identifiers are distinct, and all but one have search words of their own.
    QSet<QString> ids;
    // With empty inputs the index still has an entry for each block that has words of its own,
    // "Ignored apps" included.
    const SettingsSearch::Index index = SettingsSearch::index({});
    QStringList unindexed;
    for (const SettingsSection &section : SettingsCatalog::all()) {
        // A set keeps equal identifiers once, so 24 entries for 24 sections mean that none is
        // repeated.
        ids.insert(section.id);
        if (!index.contains(section.id))
            unindexed.append(section.id);
    }
    EXPECT_EQ(ids.size(), 24);
    EXPECT_EQ(unindexed, QStringList{"Move to a new Mac"});
    // 23 of the 24 sections were found in the index, so a size of 23 also rules out an entry for a
    // block that the catalog does not have.
    EXPECT_EQ(index.size(), 23);
}

TEST(SettingsSearch, QueriesFoldCaseAndAccentsAndNeedEveryWord)
{
    test::FoundationHarness harness;
    // The made-up app names should be found only through these lists: "xylo" under the manual apps
    // and "zed" under the ignored ones.
    const SettingsSearch::Index index = SettingsSearch::index(
        {.manualApps = {"Xylo Xylo Editor"}, .ignoredApps = {"Zed Zed"}, .languageNames = {"Deutsch", "English"}});
    // " a\t" is one character once trimmed, so it matches like "a" does. The order of words is
    // free, as in "mode dark", but one block has to match them all: "beta login" finds neither of
    // the two blocks it is tried on. "new mac" finds a block that has no entry in the index, so a
    // block's own name is searched too.
    const struct {
        const char *query;
        const char *id;
        bool matches;
    } cases[] = {
        {"a", "History", true}, // one character: no search at all
        {" a\t", "History", true},
        {"DARK", "Appearance", true},
        {"DARK", "Language", false},
        {"Dark mode", "Appearance", true},
        {"mode dark", "Appearance", true},
        {"francais", "Language", true},
        {"FRANÇAIS", "Language", true},
        {"feed", "Where Quillmoss looks", true},
        {"beta login", "Where Quillmoss looks", false},
        {"beta login", "Startup", false},
        {"xylo", "Keep these manual", true},
        {"zed", "Ignored apps", true},
        {"new mac", "Move to a new Mac", true},
        {"critical updates only", "How much to do on its own", true},
        {"security fixes", "How much to do on its own", true},
        {"focus app search", "Keyboard shortcuts", true},
        {"pnpm", "Command-line tools", true},
        {"weekly", "Backups", true},
        {"until i delete", "Backups", true},
        {"deutsch", "Language", true},
    };
    for (const auto &c : cases) {
        // Some queries are tried on two blocks, so the trace names both the query and the
        // identifier.
        SCOPED_TRACE(std::string(c.query) + " / " + c.id);
        // Read as UTF-8 because of "FRANÇAIS", which folds to the same letters as "francais".
        EXPECT_EQ(SettingsSearch::matches(QString::fromUtf8(c.id), QString::fromUtf8(c.query), index), c.matches);
    }
}

// A setting is looked up by what its switch or picker reads, not only by its block's words.
TEST(SettingsSearch, EverySettingIsFoundByEachWordOfItsTitle)
{
    test::FoundationHarness harness;
    // No user apps or language names go in, so a match below can come only from the settings' own
    // words.
    const SettingsSearch::Index index = SettingsSearch::index({});
    // Several queries lead to one block, as each stands for a different switch, picker or part of
    // a title in it. A new setting should get a row here with a word that is not in its block's
    // name.
    const struct {
        const char *query;
        const char *id;
    } cases[] = {
        {"dock", "Quit behavior"},
        {"show in dock", "Quit behavior"},
        {"quit", "Quit behavior"},
        {"completely", "Quit behavior"},
        {"wi-fi power", "When to install"},
        {"pause", "When to install"},
        {"summary", "When an update is found"},
        {"follow each", "Where Quillmoss looks"},
        {"show mac app store apps", "Where Quillmoss looks"},
        {"previous", "Backups"},
        {"also back up", "Backups"},
        {"keep for", "History"},
        {"ask before closing", "Open apps"},
        {"anonymous", "Help improve Quillmoss"},
        {"color", "Appearance"},
        {"automatically", "Quillmoss itself"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.id);
        EXPECT_TRUE(SettingsSearch::matches(QString::fromUtf8(c.id), QString::fromUtf8(c.query), index));
    }
    // The titles widen a block's words without making every block match everything.
    EXPECT_FALSE(SettingsSearch::matches(QStringLiteral("History"), QStringLiteral("dock"), index));
    // Three words this time: the block would have to match "show", "in" and "dock" together.
    EXPECT_FALSE(SettingsSearch::matches(QStringLiteral("Startup"), QStringLiteral("show in dock"), index));
}

TEST(SettingsSearch, FoldingAndTrimmingFollowOnlyTheirOwnRules)
{
    // Folding lowers the case and drops the marks in one step, the ring of "Å" as well as the
    // accents of "É".
    EXPECT_EQ(SettingsSearch::fold(QStringLiteral("Français ÉTÉ Ångström")), QStringLiteral("francais ete angstrom"));
    // Only spaces and tabs at the two ends go; the space between the words stays.
    EXPECT_EQ(SettingsSearch::trimmed(QStringLiteral(" \tdark mode \t")), QStringLiteral("dark mode"));
    // Line breaks are not trimmed, so they count toward the two characters.
    EXPECT_EQ(SettingsSearch::trimmed(QStringLiteral("\na")), QStringLiteral("\na"));
    // Two characters, since the line break is kept, and two are enough for a search.
    EXPECT_TRUE(SettingsSearch::isSearchMode(QStringLiteral("\na")));
    // Five characters as typed but one after trimming, so the length is taken from the trimmed
    // text.
    EXPECT_FALSE(SettingsSearch::isSearchMode(QStringLiteral("  a  ")));
    EXPECT_TRUE(SettingsSearch::isSearchMode(QStringLiteral("ab")));
}

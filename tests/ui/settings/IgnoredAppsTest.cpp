/*
 * Tests the Ignored apps block: bringing choices over from MacUpdater, and listing or removing
 * ignored and skipped apps. An import loads MacUpdater's domain, falls back to a file the user
 * picks, has the model plan the changes, and then either asks for confirmation or reports that
 * nothing is new. Only bringOver() applies the plan. The fixture feeds both sources from memory or
 * a test folder, so a test sets `domain` or `chooser` first, runs the import to its end, and then
 * reads the presenter and the model.
 */
#include "move/MacUpdaterImport.h"
#include "platform/PropertyList.h"
#include "support/FakeFileChooser.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"
#include "ui/settings/IgnoredAppsPresenter.h"
#include "ui/settings/SettingsState.h"

#include <QSet>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace quillmoss;
using Dictionary = PropertyValue::Dictionary;
using Array = PropertyValue::Array;

namespace {

// The Ignored apps block over a model that plans imports as the program does, MacUpdater's
// preference domain as the test leaves it, and a chooser the test answers for the user.
class IgnoredAppsTest : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        history = std::make_unique<HistoryStore>(folders, defaults, clock);
        ModelServices services = makeServices();
        // Plans with the real rules but against the test's home folder, so the result doesn't
        // depend on the user's own files.
        services.planMacUpdaterImport = [](const Dictionary &settings,
                                           const QList<MacUpdaterImport::InstalledApp> &apps, const QDateTime &now) {
            return MacUpdaterImport::plan(settings, apps, now, test::testHome());
        };
        model = std::make_unique<QuillmossModel>(environment(defaults, activities), std::move(services));
        // Three installed apps for the imports to match, by ID or by name: Alder is com.a, Birch
        // com.b and Cedar com.c. Birch carries version 2.0, the one the tests skip.
        listRecords(
            *model,
            {makeRecord(QStringLiteral("com.a"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Alder")),
             makeRecord(QStringLiteral("com.b"), QStringLiteral("2.0"), UpdateSource::sparkle, QStringLiteral("Birch")),
             makeRecord(QStringLiteral("com.c"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Cedar"))});
        presenter = std::make_unique<IgnoredAppsPresenter>(IgnoredAppsPresenter::Services{
            .model = *model, .state = &state, .chooser = &chooser, .load = [this] {
                // Runs at each import and not once at setup, so a test can change `domain` between
                // two imports and the next one sees it.
                return MacUpdaterImport::load([this](const QString &name) { return openDomain(name); },
                                              test::testHome());
            }});
    }

    // MacUpdater's domain holds `domain`; every other domain is empty.
    std::unique_ptr<UserDefaults> openDomain(const QString &name) const
    {
        return std::make_unique<test::InMemoryUserDefaults>(name == MacUpdaterImport::domain() ? domain : Dictionary());
    }

    // A settings file the user may pick, with `bytes` in it.
    QString settingsFile(const QByteArray &bytes) const
    {
        // The same path is used each time, so a later pick overwrites the earlier file.
        const QString path = test::testRoot() + QStringLiteral("/picked.plist");
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    static QByteArray xml(const Dictionary &settings)
    {
        // A failed write gives empty bytes rather than an error.
        return PropertyList::write(settings, PropertyList::Format::Xml).value_or(QByteArray());
    }

    // Picks one field out of each row, in row order, so a whole list can be compared at once:
    // column(rows, &IgnoredAppRow::id) gives the IDs.
    static QStringList column(const QList<IgnoredAppRow> &rows, QString IgnoredAppRow::*field)
    {
        QStringList values;
        for (const IgnoredAppRow &row : rows)
            values.append(row.*field);
        return values;
    }

    Dictionary domain;
    test::FakeFileChooser chooser;
    SettingsState state{defaults};
    std::unique_ptr<QuillmossModel> model;
    // Holds the addresses of state and chooser and refers to the model, so it is declared after
    // them and destroyed before them.
    std::unique_ptr<IgnoredAppsPresenter> presenter;
};

} // namespace

TEST_F(IgnoredAppsTest, AnImportReadsMacUpdaterOrTheChosenFileAndAsksBeforeBringingAnythingOver)
{
    const QString notSettings = QStringLiteral("That file isn’t a MacUpdater settings file.");
    // Starts with a zero byte, so its length can't be found as a C string's; the case below passes
    // sizeof less the closing zero.
    static constexpr char garbage[] = "\x00\x01\x02 not settings";
    // The choices in the title count ignored apps and skipped versions together: com.a ignored and
    // com.b skipped at 2.0 make 2. A domain that has other keys but neither of these still opens
    // the panel. A picked file with an empty IgnoreFolders passes as MacUpdater's and brings
    // nothing new, while one with just LastCheck is refused.
    const struct {
        const char *name;
        Dictionary domain;
        // The file the user picks; none cancels the panel.
        std::optional<QByteArray> picked;
        // How many open panels the import shows: 0 when the domain itself has the choices, 1 when
        // a file is asked for.
        int panels;
        // The confirmation's title; "-" for the nothing-new alert.
        const char *confirmation;
        // Any text here means the refusal in notSettings is expected; empty means no error, as
        // when the user cancels.
        const char *error;
    } cases[] = {
        {"the domain's keys",
         {{"IgnoreApps", Array{"com.a"}}, {"IgnoreUpdates", Dictionary{{"com.b", "2.0"}}}},
         std::nullopt,
         0,
         "Bring over 2 choices from MacUpdater?",
         ""},
        {"a chosen file", {}, xml({{"IgnoreApps", Array{"Cedar"}}}), 1, "Bring over 1 choices from MacUpdater?", ""},
        {"a domain without the keys",
         {{"SUEnableAutomaticChecks", true}},
         xml({{"IgnoreFolders", Array{}}}),
         1,
         "-",
         ""},
        {"cancelled", {}, std::nullopt, 1, "", ""},
        {"a property list without the keys", {}, xml({{"LastCheck", 1}}), 1, "", "error"},
        {"no property list", {}, QByteArray(garbage, sizeof garbage - 1), 1, "", "error"},
        {"a list, not a dictionary",
         {},
         PropertyList::write(Array{"IgnoreApps"}, PropertyList::Format::Binary),
         1,
         "",
         "error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        domain = c.domain;
        // The cases share one chooser and one model, so old requests and the last error are
        // cleared before each run.
        chooser.openRequests.clear();
        chooser.opened = c.picked ? std::optional(settingsFile(*c.picked)) : std::nullopt;
        model->setLastError(std::nullopt);
        QCoro::waitFor(presenter->runImport());

        // ASSERT, because the lines below index the first request.
        ASSERT_EQ(chooser.openRequests.size(), c.panels);
        if (c.panels > 0) {
            EXPECT_EQ(chooser.openRequests[0].message,
                      QStringLiteral("MacUpdater’s settings aren’t on this Mac. Choose a MacUpdater settings file."));
            EXPECT_EQ(chooser.openRequests[0].extensions, QStringList({"plist", "xml"}));
        }
        const bool nothingNew = std::string(c.confirmation) == "-";
        EXPECT_EQ(presenter->nothingNew(), nothingNew);
        // The two outcomes exclude each other: "-" expects the nothing-new alert and no
        // confirmation, other text the confirmation alone, and empty text neither.
        EXPECT_EQ(presenter->confirming(), *c.confirmation != '\0' && !nothingNew);
        EXPECT_EQ(presenter->confirmationTitle(), nothingNew ? QString() : QString::fromUtf8(c.confirmation));
        EXPECT_EQ(model->lastError(), *c.error ? std::optional(notSettings) : std::nullopt);
        // Nothing is written before the user says so.
        EXPECT_TRUE(model->ignoredIDs().isEmpty());
        EXPECT_TRUE(model->skippedVersions().isEmpty());
        // Closes whatever this case opened, so the next one starts with neither question showing.
        presenter->dismissConfirmation();
        presenter->dismissNothingNew();
    }
}

TEST_F(IgnoredAppsTest, BringingOverAppliesThePlanOnceAndASecondImportFindsNothingNew)
{
    domain = {{"IgnoreApps", Array{"com.a"}}, {"IgnoreUpdates", Dictionary{{"com.b", "2.0"}}}};
    QCoro::waitFor(presenter->runImport());
    ASSERT_TRUE(presenter->confirming());
    // Applies both parts of the plan: com.a becomes ignored and com.b has 2.0 skipped, which makes
    // the 2 choices of the notice.
    presenter->bringOver();
    EXPECT_FALSE(presenter->confirming());
    EXPECT_EQ(model->ignoredIDs(), QSet<QString>({"com.a"}));
    EXPECT_EQ(model->skippedVersions().value(QStringLiteral("com.b")), QStringLiteral("2.0"));
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Brought over 2 choices from MacUpdater."));
    // The confirmation went: a second press brings nothing over again.
    model->unignore(QStringLiteral("com.a"));
    // With com.a no longer ignored, a plan that was still held would add it again; the empty set
    // shows that it was dropped.
    presenter->bringOver();
    EXPECT_TRUE(model->ignoredIDs().isEmpty());

    // Restores com.a. The skip of com.b is still in place, so the model now has everything the
    // domain offers and the import has nothing to add.
    model->addIgnored({QStringLiteral("com.a")});
    QCoro::waitFor(presenter->runImport());
    EXPECT_FALSE(presenter->confirming());
    EXPECT_TRUE(presenter->nothingNew());
    presenter->dismissNothingNew();
    EXPECT_FALSE(state.macUpdaterNothingNew());

    // "Cancel" leaves everything as it was.
    domain = {{"IgnoreApps", Array{"com.c"}}};
    QCoro::waitFor(presenter->runImport());
    ASSERT_TRUE(presenter->confirming());
    presenter->dismissConfirmation();
    EXPECT_FALSE(presenter->confirming());
    // com.c was planned but not confirmed, so com.a is still the only ignored app.
    EXPECT_EQ(model->ignoredIDs(), QSet<QString>({"com.a"}));
}

TEST_F(IgnoredAppsTest, RowsListSkippedThenIgnoredAppsAndGoWithTheirButtons)
{
    // The hint shows while nothing is ignored or skipped.
    EXPECT_TRUE(presenter->showsHint());
    // An ignored app no longer installed lists no row, and there is no hint either.
    model->addIgnored({QStringLiteral("com.gone")});
    EXPECT_FALSE(presenter->showsHint());
    EXPECT_TRUE(presenter->skippedRows().isEmpty());
    EXPECT_TRUE(presenter->ignoredRows().isEmpty());

    // Given as com.c before com.b, to show below that the rows follow the records and not the
    // order of adding.
    model->addIgnored({QStringLiteral("com.c"), QStringLiteral("com.b")});
    model->setSkippedVersions({{QStringLiteral("com.b"), QStringLiteral("2.0")}});
    EXPECT_EQ(column(presenter->skippedRows(), &IgnoredAppRow::name), QStringList({"Birch"}));
    EXPECT_EQ(column(presenter->skippedRows(), &IgnoredAppRow::skippedText), QStringList({"skipped 2.0"}));
    // In the records' order, an app both ignored and skipped in both lists.
    EXPECT_EQ(column(presenter->ignoredRows(), &IgnoredAppRow::id), QStringList({"com.b", "com.c"}));

    // Ends the skip alone: com.b is still ignored, and its row there goes with stopIgnoring()
    // further down.
    presenter->stopSkipping(QStringLiteral("com.b"));
    EXPECT_TRUE(presenter->skippedRows().isEmpty());
    // A missing key reads as an empty dictionary, so the check holds whether the entry or the
    // whole key was removed.
    EXPECT_FALSE(defaults.dictionaryValue(QStringLiteral("skippedVersions")).value_or(Dictionary()).contains("com.b"));
    presenter->stopIgnoring(QStringLiteral("com.b"));
    EXPECT_EQ(column(presenter->ignoredRows(), &IgnoredAppRow::id), QStringList({"com.c"}));
    // The list is saved in no particular order.
    QSet<QString> saved;
    for (const PropertyValue &value : defaults.arrayValue(QStringLiteral("ignored")).value_or(Array()))
        saved.insert(value.asString().value_or(QString()));
    // com.gone has no row but stays saved; removing com.b must not sweep it out.
    EXPECT_EQ(saved, QSet<QString>({"com.c", "com.gone"}));
}

#include "FoundationHarness.h"
#include "backups/RollbackStore.h"
#include "rollback/DataBackupFixture.h"
#include "ui/backups/BackupSetupPresenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// The setup panel over the real model, store and rollback side.
class BackupSetupTest : public DataBackupTest
{
protected:
    std::unique_ptr<BackupSetupPresenter> panel()
    {
        return std::make_unique<BackupSetupPresenter>(BackupSetupPresenter::Services{
            .model = *model,
            .store = store,
            .defaults = defaults,
            .dataBackupCandidates = [this] { return center->dataBackupCandidates(); },
            .chooseBackupLocation = [this] { (void)center->mover().chooseBackupLocation(); },
            .openSettings = [this] { ++settingsOpened; }});
    }

    int settingsOpened = 0;
};

TEST_F(BackupSetupTest, TheRowsSayWhatIsKeptAndWhere)
{
    struct Case {
        const char *label;
        bool keepPrevious;
        bool all;
        int chosen;
        QString data;
        bool allApps;
    };
    const Case cases[] = {
        {"versions off", false, false, 2, "Needs earlier versions on: the data is kept beside them.", false},
        {"every app", true, true, 0, "Each app’s settings and data are saved before it updates.", false},
        {"two apps", true, false, 2, "Saved before updates for 2 apps. Turn it on for more in an app’s details.", true},
        {"none", true, false, 0, "Off. Its settings and data can be saved before updates too.", true},
    };
    const AppRecord notes = app(QStringLiteral("Notes"), false);
    const AppRecord maps = app(QStringLiteral("Maps"), false);
    listAndChoose({notes, maps});
    const auto setup = panel();
    for (const Case &c : cases) {
        model->setKeepPreviousVersion(c.keepPrevious);
        model->setDataBackupAll(c.all);
        model->setDataBackupIDs(c.chosen == 2 ? IdSet{notes.id(), maps.id()} : IdSet{});
        EXPECT_EQ(setup->dataDetail(), c.data) << c.label;
        EXPECT_EQ(setup->showsAllApps(), c.allApps) << c.label;
        EXPECT_EQ(setup->versionsDetail(),
                  c.keepPrevious ? "A copy of each app from before it updates, kept 7 days, so you can roll back."
                                 : "Off. Nothing is kept when an app updates, so you can’t roll back.")
            << c.label;
    }

    // The days as the store keeps them: never fewer than one.
    model->setKeepPreviousVersion(true);
    QSignalSpy changes(setup.get(), &BackupSetupPresenter::changed);
    model->setRollbackDays(14);
    EXPECT_EQ(setup->versionsDetail(),
              "A copy of each app from before it updates, kept 14 days, so you can roll back.");
    model->setRollbackDays(0);
    EXPECT_EQ(setup->versionsDetail(), "A copy of each app from before it updates, kept 1 days, so you can roll back.");
    EXPECT_GE(changes.count(), 2);

    struct Where {
        std::optional<QString> location;
        QString text;
    };
    const Where places[] = {
        {"/Volumes/Travel/Backups", "In Travel."},
        {"/media/" + qEnvironmentVariable("USER", "me") + "/Travel/Backups", "In Travel."},
        {testHome() + "/Backups", "In Backups."},
        {std::nullopt, "On this Mac. An external drive works too."},
    };
    for (const Where &place : places) {
        changes.clear();
        if (place.location)
            defaults.setString(QString::fromUtf16(RollbackStore::locationKey), *place.location);
        else
            defaults.remove(QString::fromUtf16(RollbackStore::locationKey));
        EXPECT_EQ(setup->whereDetail(), place.text) << place.location.value_or("none").toStdString();
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST_F(BackupSetupTest, TheControlsChangeTheSettingsAskForTheReviewAndAFolder)
{
    const auto setup = panel();
    QSignalSpy reviews(setup.get(), &BackupSetupPresenter::reviewRequested);

    setup->setKeepPrevious(false);
    EXPECT_FALSE(model->keepPreviousVersion());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("keepPrevious")), false);
    // Without the button there is nothing to review.
    setup->reviewAllApps();
    EXPECT_EQ(reviews.count(), 0);
    setup->setKeepPrevious(true);
    setup->reviewAllApps();
    EXPECT_EQ(reviews.count(), 1);
    EXPECT_TRUE(setup->reviewing());
    setup->endReview();
    EXPECT_FALSE(setup->reviewing());

    setup->changeLocation();
    ASSERT_TRUE(eventually([&] { return !picker.requests.isEmpty(); }));
    EXPECT_EQ(picker.requests.first().prompt, "Keep Backups Here");
    setup->openSettings();
    EXPECT_EQ(settingsOpened, 1);
}

QQuickItem *findItem(QQuickItem &root, const QString &name)
{
    return findNamedItem(root, name);
}

TEST_F(BackupSetupTest, TheEmptyStateSaysWhetherBackupsAreOffAboveThePanel)
{
    FoundationHarness harness;
    const auto setup = panel();
    for (const bool off : {true, false}) {
        model->setKeepPreviousVersion(!off);
        QQmlComponent component(&harness.engine);
        component.setData("import Quillmoss.Backups\nBackupsEmpty { width: 700 }", QUrl());
        const std::unique_ptr<QQuickItem> empty = FoundationHarness::createItem(
            component, {{"off", off}, {"setup", QVariant::fromValue<QObject *>(setup.get())}});
        ASSERT_TRUE(empty);
        // Kept where QUILLMOSS_SCREENSHOTS points, for a look.
        const QImage shown = harness.render(*empty);
        if (const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS"); !folder.isEmpty())
            shown.save(folder
                       + (off ? QStringLiteral("/backups-empty-off.png") : QStringLiteral("/backups-empty-on.png")));
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();

        QQuickItem *title = findItem(*empty, QStringLiteral("emptyTitle"));
        QQuickItem *explanation = findItem(*empty, QStringLiteral("emptyExplanation"));
        QQuickItem *allApps = findItem(*empty, QStringLiteral("allApps"));
        ASSERT_TRUE(title && explanation && allApps);
        EXPECT_EQ(title->property("text").toString(), off ? "Backups are off" : "Nothing kept yet");
        EXPECT_EQ(explanation->property("text").toString().startsWith("Turn on earlier versions"), off);
        EXPECT_LE(explanation->width(), 400);
        EXPECT_EQ(allApps->isVisible(), !off);
        QQuickItem *panelItem = findItem(*empty, QStringLiteral("backupSetup"));
        ASSERT_TRUE(panelItem);
        EXPECT_EQ(panelItem->width(), 520);
        // Without a review sheet of the host's, the press opens nothing and leaves no review open.
        if (!off) {
            QMetaObject::invokeMethod(allApps, "clicked");
            EXPECT_FALSE(setup->reviewing());
        }
    }
}

} // namespace

#include "support/ModelFixture.h"

#include "model/ModelUtilities.h"
#include "model/ScanRecords.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRegularExpression>

namespace quillmoss::test {
namespace {

class ModelUtilities : public ModelFixture
{};

using Trigger = HistoryEntry::Trigger;

TEST_F(ModelUtilities, AutomaticInstallsAreGroupedByTheTriggerTheyWillBeRecordedWith)
{
    const auto model = makeModel();
    auto update = [](const char *id, bool security) {
        AppRecord r = makeRecord(QString::fromLatin1(id), QStringLiteral("2.0"));
        r.update->isSecurityFix = security;
        return r;
    };
    model->setJustQuitIDs({QStringLiteral("quit")});
    const QuillmossModel::Records records{update("quit", true), update("fix", true), update("plain", false),
                                          makeRecord(QStringLiteral("none")), update("fix2", true)};
    auto ids = [](const QuillmossModel::Records &list) {
        QStringList found;
        for (const AppRecord &r : list)
            found.append(r.id());
        return found;
    };

    const struct {
        bool quietHours;
        QMap<Trigger, QStringList> groups;
    } cases[] = {
        {false,
         {{Trigger::onQuit, {QStringLiteral("quit")}},
          {Trigger::security, {QStringLiteral("fix"), QStringLiteral("fix2")}},
          {Trigger::automatic, {QStringLiteral("plain"), QStringLiteral("none")}}}},
        {true,
         {{Trigger::onQuit, {QStringLiteral("quit")}},
          {Trigger::security, {QStringLiteral("fix"), QStringLiteral("fix2")}},
          {Trigger::quietHours, {QStringLiteral("plain"), QStringLiteral("none")}}}},
    };
    for (const auto &c : cases) {
        model->setQuietHoursEnabled(c.quietHours);
        const QuillmossModel::TriggerGroups groups = model->groupByTrigger(records);
        QMap<Trigger, QStringList> found;
        for (auto group = groups.cbegin(); group != groups.cend(); ++group)
            found.insert(group.key(), ids(group.value()));
        EXPECT_EQ(found, c.groups) << "quiet hours " << c.quietHours;
    }
    EXPECT_TRUE(model->groupByTrigger({}).isEmpty());
}

TEST_F(ModelUtilities, AFailedCheckKeepsWhatThePreviousScanKnewOfTheSameVersion)
{
    const auto model = makeModel();
    AppRecord previous = makeRecord(QStringLiteral("a"), QStringLiteral("2.0"));
    previous.blocked = BlockedUpdate{};
    previous.needsRosetta = true;
    previous.matchedByReceipt = true;
    const QMap<QString, AppRecord> before{{QStringLiteral("a"), previous}};

    AppRecord failed = makeRecord(QStringLiteral("a"));
    failed.checkFailed = true;
    failed.needsRosetta = false;
    failed.unsignedDownload = true;
    failed.managedNewerVersion = QStringLiteral("9.0");
    const AppRecord carried = model->carryOverRecords({failed}, before).first();
    EXPECT_EQ(carried.update->shortVersion, QStringLiteral("2.0"));
    EXPECT_TRUE(carried.blocked);
    EXPECT_EQ(carried.checkFailed, true);
    EXPECT_EQ(carried.needsRosetta, false); // the fresh flag when there is one
    EXPECT_EQ(carried.matchedByReceipt, true);
    EXPECT_FALSE(carried.unsignedDownload);
    EXPECT_FALSE(carried.managedNewerVersion);

    AppRecord otherBuild = failed;
    otherBuild.app.buildVersion = QStringLiteral("7");
    AppRecord checked = failed;
    checked.checkFailed.reset();
    AppRecord unknown = failed;
    unknown.app.bundleIdentifier = QStringLiteral("new");
    for (const AppRecord &fresh : {otherBuild, checked, unknown}) {
        const AppRecord kept = model->carryOverRecords({fresh}, before).first();
        EXPECT_FALSE(kept.update) << fresh.id().toStdString();
        EXPECT_EQ(kept.unsignedDownload, true);
    }
    EXPECT_TRUE(model->carryOverRecords({}, before).isEmpty());
}

TEST_F(ModelUtilities, TablesByBundleIdKeepTheFirstCopyOfAnApp)
{
    AppRecord first = makeRecord(QStringLiteral("a"));
    AppRecord second = makeRecord(QStringLiteral("a"), QStringLiteral("2.0"));
    const auto table = recordsByBundleID({first, makeRecord(QStringLiteral("b")), second});
    EXPECT_EQ(table.size(), 2);
    EXPECT_FALSE(table.value(QStringLiteral("a")).update);
}

TEST_F(ModelUtilities, DataHistoryEntriesNameTheAppAndItsVersion)
{
    const auto model = makeModel();
    AppRecord app =
        makeRecord(QStringLiteral("com.example.notes"), std::nullopt, UpdateSource::sparkle, QStringLiteral("Notes"));
    app.app.shortVersion = QStringLiteral("2.0");
    app.app.buildVersion = QStringLiteral("200");
    const Timestamp snapshot = Timestamp::fromDateTime(clock.now().addDays(-1));
    model->recordDataHistory(app.app, {HistoryEntry::Outcome::DataRestored{snapshot}}, QStringLiteral("Left a file."));
    model->recordDataHistory(app.app, {HistoryEntry::Outcome::DataBackedUp{}}, std::nullopt);

    ASSERT_EQ(history->entries().size(), 2);
    const HistoryEntry &backup = history->entries()[0];
    EXPECT_EQ(backup.outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::DataBackedUp{}});
    EXPECT_FALSE(backup.note);
    const HistoryEntry &restore = history->entries()[1];
    EXPECT_FALSE(restore.id.isNull());
    EXPECT_NE(restore.id, backup.id);
    EXPECT_EQ(restore.date, Timestamp::fromDateTime(clock.now()));
    EXPECT_EQ(restore.kind, HistoryEntry::Kind::data);
    EXPECT_EQ(restore.itemID, QStringLiteral("com.example.notes"));
    EXPECT_EQ(restore.name, QStringLiteral("Notes"));
    EXPECT_EQ(restore.from, QString());
    EXPECT_EQ(restore.to, QStringLiteral("2.0 (200)"));
    EXPECT_EQ(restore.source, QStringLiteral("Data backup"));
    EXPECT_EQ(restore.trigger, Trigger::you);
    EXPECT_EQ(restore.outcome, HistoryEntry::Outcome{HistoryEntry::Outcome::DataRestored{snapshot}});
    EXPECT_EQ(restore.appPath, app.app.path);
    EXPECT_FALSE(restore.verification);
    EXPECT_EQ(restore.note, QStringLiteral("Left a file."));
}

TEST_F(ModelUtilities, LeftInPlaceNoteNamesOnlyTheFirstItem)
{
    EXPECT_EQ(leftInPlaceNote({}), std::nullopt);
    const QList<QUrl> left{QUrl::fromLocalFile(QStringLiteral("/Users/me/Library/First")),
                           QUrl::fromLocalFile(QStringLiteral("/Users/me/Library/Second")),
                           QUrl::fromLocalFile(QStringLiteral("/Users/me/Library/Third"))};
    EXPECT_EQ(leftInPlaceNote(left),
              QStringLiteral("Some data couldn’t be moved and was left in place: /Users/me/Library/First."));
}

TEST_F(ModelUtilities, HomebrewIsInstalledWhenBrewIsExecutableWhereItInstalls)
{
    const QString silicon = systemRoot() + QStringLiteral("/opt/homebrew/bin/brew");
    const QString intel = systemRoot() + QStringLiteral("/usr/local/bin/brew");
    const SystemPaths paths(systemRoot());
    ASSERT_TRUE(writeFile(silicon, "#!/bin/sh\n"));
    QFile::setPermissions(silicon, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(isHomebrewInstalled(paths));
    ASSERT_TRUE(writeFile(intel, "#!/bin/sh\n"));
    QFile::setPermissions(intel, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(isHomebrewInstalled(paths));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)+$")).match(appVersionString()).hasMatch())
        << appVersionString().toStdString();
}

} // namespace
} // namespace quillmoss::test

#include "backups/StorePath.h"
#include "platform/UserFolders.h"
#include "support/BackupStoreBuilder.h"
#include "support/Inspector.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

bool writeFile(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
}

QStringList texts(const QJsonValue &array)
{
    QStringList list;
    for (const QJsonValue &value : array.toArray())
        list.append(value.toString());
    return list;
}

} // namespace

// The lower block read from the app's data folders in this user's data folder and from the
// backup store at its default place: the switch and section show by source, folders and
// snapshots, and the rollback question names what was kept with the newest kept version.
TEST(InspectDetail, TellsTheDataBlockAndTheRollbackQuestionFromWhatIsKept)
{
    const std::optional<test::SampleMac> mac = test::SampleMac::write(test::testRoot() + u"/sample"_s);
    ASSERT_TRUE(mac);
    const UserFolders folders;
    const QString support = folders.userApplicationSupport();
    ASSERT_FALSE(support.isEmpty());
    // Data of an app updated here, and of an App Store app, whose data the program never copies.
    ASSERT_TRUE(writeFile(support + u"/com.example.notekeeper/notes.db"_s, 12'000));
    ASSERT_TRUE(writeFile(support + u"/com.example.storewriter/drafts.db"_s, 5'000));

    const std::optional<QString> root = StorePath::of(folders.applicationSupport(), {StorePath::defaultStoreFolder});
    ASSERT_TRUE(root);
    test::BackupStoreBuilder store(*root, QDateTime::currentDateTimeUtc());
    const QString archive = store.kept(u"com.example.notekeeper"_s, u"0.9.5 (80)"_s, 60min, u"notes.db"_s);
    store.snapshot(u"com.example.notekeeper"_s, u"1.0"_s, 30min);
    // Only a data snapshot is left of this one: the section shows without the switch.
    store.snapshot(u"com.example.podcaster"_s, u"3.9"_s, 30min);
    ASSERT_TRUE(store.ok());
    // Settings exported beside the kept version.
    ASSERT_TRUE(writeFile(QFileInfo(archive).path() + u"/0.9.5 (80).settings/preferences.plist"_s, 10));

    struct Case {
        QString id;
        bool dataSwitch;
        QString mode; // empty: no section
        QStringList sectionButtons;
        QString alertTitle;
        QStringList alertButtons;
        QString messageStart;
        // The action bar offers a rollback only where a version other than the installed one is kept.
        bool offersRollBack;
    };
    const Case cases[] = {
        {u"com.example.notekeeper"_s,
         true,
         u"full"_s,
         {u"Restore…"_s},
         u"Roll back Notekeeper to 0.9.5 (80)?"_s,
         {u"Cancel"_s, u"Roll back app only"_s, u"Roll back with its settings and data"_s},
         u"This puts back the previous version of the app. You can also put back its settings and its data from "
         u"that version. Its saved data is "_s,
         true},
        {u"com.example.storewriter"_s,
         false,
         QString(),
         {},
         u"Roll back Storewriter?"_s,
         {u"Cancel"_s, u"Roll back"_s},
         u"This puts back the previous version of the app. Its data and settings stay as they are now. You can undo "
         u"this afterwards: the newer version is kept."_s,
         false},
        {u"com.example.podcaster"_s,
         false,
         u"reduced"_s,
         {u"Restore…"_s},
         u"Roll back Podcaster?"_s,
         {u"Cancel"_s, u"Roll back"_s},
         u"This puts back the previous version of the app."_s,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const test::InspectorRun run = test::runInspector(
            {u"detail"_s, u"--system-root"_s, mac->systemRoot, u"--home"_s, mac->home, c.id}, 120'000);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject printed = QJsonDocument::fromJson(run.out).object();

        const QJsonValue dataSwitch = printed.value(u"dataSwitch"_s);
        ASSERT_EQ(dataSwitch.isObject(), c.dataSwitch) << run.out.toStdString();
        if (c.dataSwitch) {
            // A fresh install backs up no app's data until asked.
            EXPECT_FALSE(dataSwitch[u"on"_s].toBool());
            const QStringList help = dataSwitch[u"help"_s].toString().split(u'\n');
            ASSERT_EQ(help.size(), 2) << help.join(u'|').toStdString();
            EXPECT_TRUE(help.at(0).startsWith(u"Copied after the app quits, before each update. Kept for 3 days"_s));
            EXPECT_TRUE(help.at(1).startsWith(u"~/.local/share/com.example.notekeeper · "_s))
                << help.at(1).toStdString();
        }

        const QJsonValue section = printed.value(u"dataSection"_s);
        ASSERT_EQ(section.isObject(), !c.mode.isEmpty()) << run.out.toStdString();
        if (!c.mode.isEmpty()) {
            EXPECT_EQ(section[u"mode"_s].toString(), c.mode);
            // The newest of the app's data backups was taken half an hour ago.
            EXPECT_TRUE(section[u"status"_s].toString().startsWith(u"Backed up "_s))
                << section[u"status"_s].toString().toStdString();
            EXPECT_EQ(texts(section[u"buttons"_s]), c.sectionButtons);
        }

        QStringList bar;
        for (const QJsonValue &action : printed.value(u"actionBar"_s).toArray())
            bar.append(action[u"title"_s].toString());
        EXPECT_EQ(bar.contains(u"Roll back"_s), c.offersRollBack) << bar.join(u'|').toStdString();

        const QJsonObject alert = printed.value(u"rollbackAlert"_s).toObject();
        EXPECT_EQ(alert.value(u"title"_s).toString(), c.alertTitle);
        EXPECT_EQ(texts(alert.value(u"buttons"_s)), c.alertButtons);
        const QString message = alert.value(u"message"_s).toString();
        EXPECT_TRUE(message.startsWith(c.messageStart)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(u"You can undo this afterwards: the newer version is kept."_s));
    }
}

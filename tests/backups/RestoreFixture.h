#pragma once

#include "backups/DataRestore.h"
#include "backups/DataUpkeep.h"
#include "support/FakeClock.h"
#include "support/FakeFileCloner.h"
#include "support/FakeTrash.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace quillmoss::test {

// The user's Application Support folder with apps' data folders, the default store root with a
// snapshot holding copies of them, and a Trash of the test's own in place of the process's.
// Each data folder holds one file, "data.txt": "current <name>" in Application Support, "saved
// <name>" in the snapshot.
class RestoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousTrash = DataBackup::trashItem();
        DataBackup::setTrashItem([this](const QString &path) { return trash.moveToTrash(path); });
    }
    void TearDown() override { DataBackup::setTrashItem(m_previousTrash); }

    static QString support() { return testHome() + "/.local/share"; }
    static QString root() { return support() + "/Quillmoss/Rollback.noindex"; }
    static QString journal() { return root() + "/restore.journal"; }
    static QString snapshot() { return root() + "/com.acme.one/Snapshot/1.0 20260105T102030Z.data"; }
    static QString asides() { return root() + "/com.acme.one/2.0 20260106T000000Z.data"; }
    static DataBackup::RestorePlaces places() { return {support(), {root()}}; }

    static QString data(const QString &name) { return support() + u'/' + name; }
    static QString copy(const QString &name) { return snapshot() + u'/' + name; }
    static QString aside(const QString &name) { return data(name) + ".quillmoss-newer"; }

    static void makeData(const QString &name) { writeFile(data(name) + "/data.txt", "current " + name.toUtf8()); }
    static void makeCopy(const QString &name) { writeFile(copy(name) + "/data.txt", "saved " + name.toUtf8()); }
    // What the folder's data.txt says; empty when there is none.
    static QByteArray said(const QString &folder) { return readFile(folder + "/data.txt"); }

    static DataBackup::RestoreRequest request(const QStringList &names, bool moving = false)
    {
        DataBackup::RestoreRequest made;
        for (const QString &name : names)
            made.pairs.append({data(name), copy(name)});
        made.moving = moving;
        made.journal = journal();
        made.places = places();
        made.bundleID = QStringLiteral("com.acme.one");
        return made;
    }

    // Every entry below the test's folder, hidden ones included, with what its data.txt holds:
    // a restore that changes nothing leaves this as it was.
    static QMap<QString, QByteArray> tree()
    {
        QMap<QString, QByteArray> entries;
        QDirIterator it(testRoot(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            entries.insert(path.mid(testRoot().size()), QFileInfo(path).isFile() ? readFile(path) : QByteArray());
        }
        return entries;
    }

    FakeTrash trash{testRoot() + "/Trash"};
    FakeFileCloner cloner;
    FakeClock clock;

private:
    DataBackup::TrashItem m_previousTrash;
};

} // namespace quillmoss::test

#include "backups/DataAsides.h"
#include "backups/DataSnapshots.h"

#include "DataFixture.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

QString support()
{
    return testHome() + "/.local/share";
}

QString app()
{
    return testRoot() + "/store/com.acme.editor";
}

} // namespace

TEST(SealAsideFolder, MakesTheSetAsideCopiesASnapshotWithoutKindOrFingerprint)
{
    const QString asides = app() + "/asides.data";
    writeDataFile(asides + "/com.acme.editor/prefs.plist", "prefs");
    writeDataFile(asides + "/com.acme.editor/Caches/cache.bin", "cache");
    FakeClock clock(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 700), Qt::UTC));

    DataBackup::sealAsideFolder("com.acme.editor", "2.0 (200)", asides,
                                {support() + "/com.acme.editor", support() + "/Editor"}, clock);
    const QList<DataBackup::Snapshot> listed = DataBackup::snapshots(app());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).url, asides);
    const DataBackup::Manifest &manifest = listed.at(0).manifest;
    EXPECT_EQ(manifest.bundleID, "com.acme.editor");
    EXPECT_EQ(manifest.version, "2.0 (200)");
    EXPECT_EQ(manifest.date, *Timestamp::fromWrittenIso8601(u"2026-02-03T04:05:06Z"));
    EXPECT_FALSE(manifest.kind);
    EXPECT_FALSE(manifest.fingerprint);
    // Measured as every copy is: the caches a restore set aside whole are not counted.
    EXPECT_EQ(manifest.locations,
              QList<DataBackup::Location>({{support() + "/com.acme.editor", "com.acme.editor", 5, 1, {}}}));
}

TEST(SealAsideFolder, WithNoSetAsideCopyRemovesTheFolderOnlyWhileItHoldsNothing)
{
    FakeClock clock;
    const QString empty = app() + "/empty.data";
    ASSERT_TRUE(QDir().mkpath(empty));
    DataBackup::sealAsideFolder("com.acme.editor", "2.0", empty, {support() + "/com.acme.editor"}, clock);
    EXPECT_FALSE(QFile::exists(empty));

    const QString other = app() + "/other.data";
    writeDataFile(other + "/com.acme.other/prefs.plist", "prefs");
    DataBackup::sealAsideFolder("com.acme.editor", "2.0", other, {support() + "/com.acme.editor"}, clock);
    EXPECT_TRUE(QFile::exists(other + "/com.acme.other/prefs.plist"));
    EXPECT_TRUE(DataBackup::snapshots(app()).isEmpty());
}

#include "download/SparkleInstallUpdate.h"

#include "DirectInstallFixture.h"
#include "core/FileTree.h"
#include "core/Log.h"
#include "support/AppBundleBuilder.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class SparkleInstallUpdateTest : public DirectInstallFixture
{};

} // namespace

TEST_F(SparkleInstallUpdateTest, ASignedDownloadOfEachFormatIsInstalledAndItsPreviousVersionKept)
{
    const QString bundle = newBundle(u"2.0"_s);
    const QString original = testRoot() + u"/original.app"_s;
    ASSERT_TRUE(FileTree::copyItem(app.path.toLocalFile(), original));
    for (const char *format : {"zip", "tar.gz", "dmg"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = download(bundle, QString::fromLatin1(format));
        const QUrl url = serve(u"/Example-2.0."_s + QString::fromLatin1(format), bytes);
        stages.clear();

        ASSERT_EQ(describe(install(signedUpdate(url, bytes))), u"installed"_s);
        EXPECT_EQ(installedVersion(), u"2.0"_s);
        EXPECT_TRUE(installedSealValid());
        EXPECT_EQ(stages, QStringList{u"installing"_s});
        const std::optional<DownloadLedger::Record> record = DownloadLedger::records().take(app.bundleIdentifier);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->url, url);
        EXPECT_EQ(record->sha256,
                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(workFolders(), QStringList());
        // Put 1.0 back for the next format.
        QDir(app.path.toLocalFile()).removeRecursively();
        ASSERT_TRUE(FileTree::copyItem(original, app.path.toLocalFile()));
    }
    EXPECT_EQ(keptVersions(), 1);
}

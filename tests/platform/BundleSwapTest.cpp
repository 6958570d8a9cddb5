#include "platform/BundleSwap.h"

#include "support/ImmutableItem.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// A small bundle whose version file tells the copies apart, with an executable, a read-only
// folder and a link, as real bundles have.
QString makeBundle(const QString &path, const QByteArray &version)
{
    writeFile(path + u"/Contents/Info.plist"_s, "<plist/>");
    writeFile(path + u"/Contents/Resources/version"_s, version);
    writeFile(path + u"/Contents/MacOS/Example"_s, "#!/bin/sh\n");
    QFile::setPermissions(path + u"/Contents/MacOS/Example"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::link(u"Resources/version"_s, path + u"/Contents/current"_s);
    QFile::setPermissions(path + u"/Contents/Resources"_s, QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

QByteArray versionAt(const QString &bundle)
{
    return readFile(bundle + u"/Contents/Resources/version"_s);
}

QStringList hiddenSiblings(const QString &folder)
{
    return QDir(folder).entryList({u".quillmoss-new-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

dev_t deviceOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : 0;
}

QList<int> codesOf(const SystemError &error)
{
    QList<int> codes;
    for (const SystemError *level = &error; level; level = level->underlying.get()) {
        if (level->domain == SystemError::Domain::posix)
            codes.append(level->code);
    }
    return codes;
}

class BundleSwapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(applications));
        ASSERT_TRUE(QDir().mkpath(work));
    }

    void TearDown() override
    {
        // Read-only folders inside the bundles would keep the test folder from being removed.
        for (const QString &folder : {applications, work})
            openUp(folder);
    }

    static void openUp(const QString &folder)
    {
        QDir dir(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
            openUp(dir.filePath(name));
    }

    std::unique_ptr<BundleSwap> swap = BundleSwap::system();
    QString applications = systemRoot() + u"/Applications"_s;
    QString work = testRoot() + u"/work"_s;
};

} // namespace

TEST_F(BundleSwapTest, ExchangeOnOneVolumeLeavesTheOldBundleWhereTheNewOneWas)
{
    const QString installed = makeBundle(applications + u"/Example.app"_s, "1.0");
    const QString replacement = makeBundle(work + u"/Example.app"_s, "2.0");

    const auto exchanged = swap->exchange(replacement, installed);
    ASSERT_TRUE(exchanged) << exchanged.error().message().toStdString();
    EXPECT_EQ(exchanged.value(), replacement);
    EXPECT_EQ(versionAt(installed), "2.0");
    EXPECT_EQ(versionAt(replacement), "1.0");

    ASSERT_TRUE(swap->remove(exchanged.value()));
    EXPECT_FALSE(QFileInfo::exists(replacement));
    EXPECT_TRUE(hiddenSiblings(applications).isEmpty());
}

TEST_F(BundleSwapTest, AcrossVolumesTheNewBundleIsCopiedBesideTheAppFirst)
{
    QTemporaryDir otherVolume(u"/dev/shm/quillmoss-swap-XXXXXX"_s);
    if (!otherVolume.isValid() || deviceOf(otherVolume.path()) == deviceOf(applications))
        GTEST_SKIP() << "no second volume to download to here";
    const QString installed = makeBundle(applications + u"/Example.app"_s, "1.0");
    const QString replacement = makeBundle(otherVolume.path() + u"/Example.app"_s, "2.0");

    const auto exchanged = swap->exchange(replacement, installed);
    ASSERT_TRUE(exchanged) << exchanged.error().message().toStdString();
    const QFileInfo old(exchanged.value());
    EXPECT_EQ(old.absolutePath(), applications);
    EXPECT_TRUE(old.fileName().startsWith(u".quillmoss-new-"_s));
    EXPECT_EQ(versionAt(exchanged.value()), "1.0");

    // The copy is whole: contents, the executable bit, the read-only folder, the link as a link.
    EXPECT_EQ(versionAt(installed), "2.0");
    EXPECT_TRUE(QFileInfo(installed + u"/Contents/MacOS/Example"_s).isExecutable());
    EXPECT_EQ(QFile::permissions(installed + u"/Contents/Resources"_s),
              QFile::permissions(replacement + u"/Contents/Resources"_s));
    EXPECT_TRUE(QFileInfo(installed + u"/Contents/current"_s).isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(installed + u"/Contents/current"_s), installed + u"/Contents/Resources/version"_s);

    ASSERT_TRUE(swap->remove(exchanged.value()));
    EXPECT_TRUE(hiddenSiblings(applications).isEmpty());
    openUp(otherVolume.path());
}

TEST_F(BundleSwapTest, AFailedExchangeChangesNothingAndKeepsTheSystemsReason)
{
    const QString replacement = makeBundle(work + u"/Example.app"_s, "2.0");
    const auto missing = swap->exchange(replacement, applications + u"/Missing.app"_s);
    ASSERT_FALSE(missing);
    EXPECT_EQ(codesOf(missing.error()), QList<int>{ENOENT});
    EXPECT_EQ(versionAt(replacement), "2.0");

    // Across volumes a copy that fails half-way leaves no hidden copy behind.
    QTemporaryDir otherVolume(u"/dev/shm/quillmoss-swap-XXXXXX"_s);
    if (!otherVolume.isValid() || deviceOf(otherVolume.path()) == deviceOf(applications))
        return;
    const QString installed = makeBundle(applications + u"/Example.app"_s, "1.0");
    const QString broken = otherVolume.path() + u"/Example.app"_s;
    writeFile(broken + u"/Contents/Resources/version"_s, "2.0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(broken + u"/Contents/pipe"_s).constData(), 0600), 0);
    const auto halfCopied = swap->exchange(broken, installed);
    ASSERT_FALSE(halfCopied);
    EXPECT_EQ(codesOf(halfCopied.error()), QList<int>{EINVAL});
    EXPECT_EQ(versionAt(installed), "1.0");
    EXPECT_TRUE(hiddenSiblings(applications).isEmpty());
}

TEST_F(BundleSwapTest, FinderInformationIsDroppedFromTheItemItself)
{
    const QString app = makeBundle(applications + u"/Example.app"_s, "1.0");
    const QByteArray path = QFile::encodeName(app);
    if (::setxattr(path.constData(), "user.com.apple.FinderInfo", "info", 4, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    ASSERT_EQ(::setxattr(path.constData(), "user.other", "kept", 4, 0), 0);

    ASSERT_TRUE(swap->removeFinderInfo(app));
    EXPECT_LT(::getxattr(path.constData(), "user.com.apple.FinderInfo", nullptr, 0), 0);
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(::getxattr(path.constData(), "user.other", nullptr, 0), 4);
    // Nothing to drop is no error.
    EXPECT_TRUE(swap->removeFinderInfo(app));
}

TEST_F(BundleSwapTest, AFolderNobodyMayWriteIsNotWritable)
{
    EXPECT_TRUE(swap->isWritable(applications));
    EXPECT_FALSE(swap->isWritable(applications + u"/Missing"_s));
    const ImmutableItem guard(applications);
    if (!guard.applied())
        GTEST_SKIP() << "this file system or user cannot mark a folder immutable";
    EXPECT_FALSE(swap->isWritable(applications));
}

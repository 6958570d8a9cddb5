#include "helper/HelperService.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/FakeBundleSwap.h"
#include "support/SealedExample.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

constexpr char identifier[] = "com.example.app";
constexpr char finderInfo[] = "user.com.apple.FinderInfo";

// An installed app under /Applications of the test's system root, a download in a temporary
// folder of it, and the helper that replaces one with the other.
class BundleReplacement : public testing::Test
{
protected:
    const QString root = test::systemRoot();
    const QString applications = root + u"/Applications"_s;
    const QString downloads = root + u"/private/tmp/download"_s;
    const TrustStore trust{test::testRoot() + u"/trust"_s};
    const std::shared_ptr<test::FakeBundleSwap> swap = std::make_shared<test::FakeBundleSwap>();
    HelperService service{SystemPaths(root), trust, swap};

    // Sealed for `team`, or not sealed at all.
    QString example(const QString &folder, const char *version, const std::optional<QString> &team)
    {
        if (team)
            return test::sealedExample(folder, QString::fromLatin1(identifier), QString::fromLatin1(version), *team,
                                       trust);
        return test::AppBundleBuilder(u"Example"_s)
            .identifier(QString::fromLatin1(identifier))
            .shortVersion(QString::fromLatin1(version))
            .build(folder);
    }

    HelperReply replace(const QString &installed, const QString &download)
    {
        return test::settle(service.replaceBundle(HelperCaller{0}, installed, download));
    }

    static QByteArray infoOf(const QString &bundle) { return test::readFile(bundle + u"/Contents/Info.plist"_s); }

    // Names of the items that begin ".quillmoss-" in `folder`.
    static QStringList leftovers(const QString &folder)
    {
        return QDir(folder).entryList({u".quillmoss-*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }
};

} // namespace

TEST_F(BundleReplacement, InstalledTeamDecidesWhichDownloadsMayReplaceIt)
{
    const QString team = u"ABCDE12345"_s;
    const QString other = u"ZYXWV98765"_s;
    const struct Case {
        const char *name;
        std::optional<QString> installedTeam;
        std::optional<QString> downloadTeam;
        QString error; // empty: replaced
    } cases[] = {
        {"team-less app, any developer", std::nullopt, other, {}},
        {"teamed app, same team", team, team, {}},
        {"teamed app, another team", team, other, u"The downloaded application is signed by a different developer."_s},
        {"unsigned download", std::nullopt, std::nullopt, u"The downloaded application is not validly signed."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(applications).removeRecursively();
        QDir(downloads).removeRecursively();
        const QString installed = example(applications, "1.0.7", c.installedTeam);
        const QString download = example(downloads, "2.3.9", c.downloadTeam);
        const HelperReply reply = replace(installed, download);
        if (c.error.isEmpty()) {
            EXPECT_EQ(reply, std::nullopt) << reply->message.toStdString();
            EXPECT_TRUE(infoOf(installed).contains("2.3.9"));
            EXPECT_FALSE(QFileInfo::exists(download));
        } else {
            EXPECT_EQ(reply, (HelperReplyError{1, c.error}));
            EXPECT_TRUE(infoOf(installed).contains("1.0.7"));
            EXPECT_TRUE(infoOf(download).contains("2.3.9"));
        }
    }
}

TEST_F(BundleReplacement, LeavesOneBundleAndNothingOfItsWork)
{
    const QString installed = example(applications, "1.0.7", u"ABCDE12345"_s);
    const QString download = example(downloads, "2.3.9", u"ABCDE12345"_s);
    const QByteArray info(32, 'f');
    const bool hasAttribute =
        ::setxattr(QFile::encodeName(download).constData(), finderInfo, info.constData(), size_t(info.size()), 0) == 0;

    EXPECT_EQ(replace(installed, download), std::nullopt);
    EXPECT_TRUE(infoOf(installed).contains("2.3.9"));
    EXPECT_FALSE(QFileInfo::exists(download));
    EXPECT_TRUE(QDir(downloads).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(leftovers(applications), QStringList());
    if (hasAttribute) {
        EXPECT_LT(::getxattr(QFile::encodeName(installed).constData(), finderInfo, nullptr, 0), 0);
        EXPECT_EQ(errno, ENODATA);
    }
}

TEST_F(BundleReplacement, TamperedDownloadMovesNothing)
{
    const QString installed = example(applications, "1.0.7", u"ABCDE12345"_s);
    const QString download = example(downloads, "2.3.9", u"ABCDE12345"_s);
    ASSERT_TRUE(test::writeFile(download + u"/Contents/MacOS/extra"_s, "added after sealing"));

    EXPECT_EQ(replace(installed, download),
              (HelperReplyError{1, u"The downloaded application is not validly signed."_s}));
    EXPECT_TRUE(infoOf(installed).contains("1.0.7"));
    EXPECT_TRUE(infoOf(download).contains("2.3.9"));
    EXPECT_EQ(swap->calls(), QStringList());
}

TEST_F(BundleReplacement, FailedExchangeAnswersTheSystemsReason)
{
    const QString installed = example(applications, "1.0.7", u"ABCDE12345"_s);
    const QString download = example(downloads, "2.3.9", u"ABCDE12345"_s);
    swap->exchangeError = EACCES;

    const HelperReply reply = replace(installed, download);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 2);
    EXPECT_TRUE(reply->message.contains(qt_error_string(EACCES))) << reply->message.toStdString();
    EXPECT_TRUE(infoOf(installed).contains("1.0.7"));
    EXPECT_TRUE(infoOf(download).contains("2.3.9"));
    EXPECT_EQ(leftovers(applications), QStringList());
}

TEST_F(BundleReplacement, FolderSwappedForALinkAfterTheChecksLeadsNowhere)
{
    // Each checked folder in turn is replaced by a link to a folder outside with a bundle of
    // its own, once the checks have passed.
    const QString outside = test::testRoot() + u"/outside"_s;
    for (const QString &folder : {downloads, applications}) {
        SCOPED_TRACE(folder.toStdString());
        for (const QString &path : {applications, downloads, outside, folder + u"-checked"_s})
            QDir(path).removeRecursively();
        const QString installed = example(applications, "1.0.7", u"ABCDE12345"_s);
        const QString download = example(downloads, "2.3.9", u"ABCDE12345"_s);
        const QString decoy = example(outside, "6.6.6", u"ABCDE12345"_s);
        service.setAfterReplacementChecks([folder, outside] {
            QDir().rename(folder, folder + u"-checked"_s);
            QFile::link(outside, folder);
        });

        const HelperReply reply = replace(installed, download);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->code, 2);
        EXPECT_TRUE(infoOf(decoy).contains("6.6.6"));
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{u"Example.app"_s});
        const QString checkedInstalled = folder == applications ? applications + u"-checked/Example.app"_s : installed;
        const QString checkedDownload = folder == downloads ? downloads + u"-checked/Example.app"_s : download;
        EXPECT_TRUE(infoOf(checkedInstalled).contains("1.0.7"));
        EXPECT_TRUE(infoOf(checkedDownload).contains("2.3.9"));
        QFile::remove(folder);
        QDir().rename(folder + u"-checked"_s, folder);
    }
}

// A caller who cannot write an app must not come to own it by replacing it, nor anyone else
// come to write it: the new bundle is the old one's owner's, whoever's the download was.
TEST_F(BundleReplacement, TheInstalledBundleIsTheReplacedOnesOwnersAndNoOneElseWritesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other users takes root";
    constexpr uid_t caller = 65534;
    constexpr gid_t installedGroup = 4242;
    const QString installed = example(applications, "1.0.7", u"ABCDE12345"_s);
    ASSERT_EQ(::chown(QFile::encodeName(installed).constData(), 0, installedGroup), 0);
    const QString outside = test::testRoot() + u"/outside.txt"_s;
    ASSERT_TRUE(test::writeFile(outside, "the caller's own"));
    ASSERT_EQ(::chown(QFile::encodeName(outside).constData(), caller, caller), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0666), 0);

    const QString download = example(downloads, "2.3.9", u"ABCDE12345"_s);
    ASSERT_TRUE(test::writeFile(download + u"/Contents/Resources/shared.txt"_s, "anyone writes this"));
    ASSERT_TRUE(QFile::link(outside, download + u"/Contents/Resources/outside"_s));
    const struct {
        QString path;
        mode_t mode;
    } modes[] = {
        {download + u"/Contents"_s, 0777},
        {download + u"/Contents/Resources/shared.txt"_s, 0666},
        {download + u"/Contents/MacOS/Example"_s, 06775},
    };
    for (const auto &[path, mode] : modes)
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    // Sealed as the caller made it, then the caller's; a set-id bit goes with its owner, so
    // that file stays root's.
    const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, u"ABCDE12345"_s);
    ASSERT_TRUE(
        key
        && CodeSigner::sign(download, {QString::fromLatin1(identifier), u"ABCDE12345"_s, u"Example"_s}, trust, *key));
    QDirIterator items(download, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    QStringList all{download};
    while (items.hasNext())
        all.append(items.next());
    for (const QString &item : all) {
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &status), 0);
        if ((status.st_mode & 06000) == 0) {
            ASSERT_EQ(::lchown(QFile::encodeName(item).constData(), caller, caller), 0) << item.toStdString();
        }
    }

    const HelperReply reply = replace(installed, download);
    ASSERT_EQ(reply, std::nullopt) << reply->message.toStdString();
    ASSERT_TRUE(infoOf(installed).contains("2.3.9"));
    QDirIterator placed(installed, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
    int checked = 0;
    for (QString item = installed; !item.isEmpty(); item = placed.hasNext() ? placed.next() : QString()) {
        SCOPED_TRACE(item.toStdString());
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, 0u);
        EXPECT_EQ(status.st_gid, installedGroup);
        if (!S_ISLNK(status.st_mode)) {
            EXPECT_EQ(status.st_mode & 06022, 0u);
        }
        ++checked;
    }
    EXPECT_GE(checked, qsizetype(all.size()));
    // The link was given, not what it leads to.
    struct stat target {};
    ASSERT_EQ(::stat(QFile::encodeName(outside).constData(), &target), 0);
    EXPECT_EQ(target.st_uid, caller);
    EXPECT_EQ(target.st_mode & 0777, 0666u);
}

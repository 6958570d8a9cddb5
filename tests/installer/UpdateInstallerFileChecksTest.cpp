/*
 * Checks three questions the installer asks about files: whether an item is still the same one,
 * whether a bundle carries a developer or Apple signature, and where the running program really
 * lies. The tests build files, links and signed bundles under the test root and change one thing
 * at a time. The last one starts the test program again through a link, and the child hands its
 * answer back in a file.
 */
#include "installer/DeveloperSignature.h"
#include "installer/FileStamp.h"
#include "installer/OwnExecutable.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quillmoss;
using test::AppBundleBuilder;

namespace {

// Sets both access and modification time, on a link itself and not on its target. The result is
// false when the call fails.
bool setModified(const QString &path, long seconds, long nanoseconds)
{
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

TEST(UpdateInstallerFileChecks, AStampChangesWhenTheItemIsReplacedOrTouched)
{
    const QString root = test::testRoot();
    // A missing item gives an empty stamp, so two missing paths compare as equal.
    EXPECT_TRUE(FileStamp::of(root + QStringLiteral("/missing")).isEmpty());
    EXPECT_EQ(FileStamp::of(root + QStringLiteral("/missing")), FileStamp::of(root + QStringLiteral("/also-missing")));

    const QString plist = root + QStringLiteral("/Notes.app/Contents/Info.plist");
    test::writeFile(plist, "<plist/>");
    ASSERT_TRUE(setModified(plist, 1'700'000'000, 0));
    const auto before = FileStamp::of(plist);
    EXPECT_EQ(before.keys(),
              (QStringList{QStringLiteral("NSFileModificationDate"), QStringLiteral("NSFileSystemFileNumber")}));
    EXPECT_EQ(FileStamp::of(plist), before);

    // The same bytes with a time a nanosecond later.
    ASSERT_TRUE(setModified(plist, 1'700'000'000, 1));
    EXPECT_NE(FileStamp::of(plist), before);
    ASSERT_TRUE(setModified(plist, 1'700'000'000, 0));
    EXPECT_EQ(FileStamp::of(plist), before);
    // A new file put in its place, with the old time: another file number.
    test::replaceFile(plist, "<plist/>");
    // With the old time back in place, only the file number can make the stamps differ.
    ASSERT_TRUE(setModified(plist, 1'700'000'000, 0));
    EXPECT_NE(FileStamp::of(plist), before);

    // A link is stamped as itself, not as what it points at.
    ASSERT_TRUE(QFile::link(plist, root + QStringLiteral("/link")));
    EXPECT_NE(FileStamp::of(root + QStringLiteral("/link")), FileStamp::of(plist));
}

TEST(UpdateInstallerFileChecks, ADeveloperOrAppleSignatureIsNeeded)
{
    TrustStore store(TrustStore::defaultFolder());
    ASSERT_TRUE(store.createKey(QStringLiteral("developer"), SealAnchor::developer, QStringLiteral("ABCDE12345")));
    ASSERT_TRUE(store.createKey(QStringLiteral("apple"), SealAnchor::apple));
    const QString folder = test::testRoot() + QStringLiteral("/Applications");
    const auto bundle = [&](const QString &name) { return AppBundleBuilder(name).build(folder); };
    // A failed ASSERT_TRUE in here leaves only the lambda; the failure is recorded, but the test
    // goes on.
    const auto seal = [&](const QString &path, std::optional<QString> team, const QString &key) {
        ASSERT_TRUE(CodeSigner::sign(path, {QStringLiteral("com.example.x"), std::move(team), QStringLiteral("Signer")},
                                     store, key));
    };

    const QString developer = bundle(QStringLiteral("Developer"));
    seal(developer, QStringLiteral("ABCDE12345"), QStringLiteral("developer"));
    // A team passes without a look at the files.
    test::writeFile(developer + QStringLiteral("/Contents/MacOS/Developer"), "changed");
    // Without a team the files themselves are looked at, so an Apple bundle passes only while it
    // is unchanged.
    const QString apple = bundle(QStringLiteral("Apple"));
    seal(apple, std::nullopt, QStringLiteral("apple"));
    const QString tamperedApple = bundle(QStringLiteral("TamperedApple"));
    seal(tamperedApple, std::nullopt, QStringLiteral("apple"));
    test::writeFile(tamperedApple + QStringLiteral("/Contents/MacOS/TamperedApple"), "changed");
    // An ad hoc signature names no developer, so it counts the same as none.
    const QString adHoc = bundle(QStringLiteral("AdHoc"));
    ASSERT_TRUE(CodeSigner::signAdHoc(adHoc, QStringLiteral("com.example.adhoc")));

    const struct {
        QString path;
        bool signature;
    } cases[] = {
        {developer, true},
        {apple, true},
        {tamperedApple, false},
        {adHoc, false},
        {bundle(QStringLiteral("Unsigned")), false},
        {folder + QStringLiteral("/Missing.app"), false},
    };
    for (const auto &c : cases) {
        // isPresent answers asynchronously, and settle waits for its result. A bundle that doesn't
        // exist gives false, not an error.
        EXPECT_EQ(test::settle(DeveloperSignature::isPresent(QUrl::fromLocalFile(c.path))), c.signature)
            << c.path.toStdString();
    }
}

TEST(UpdateInstallerFileChecks, OwnExecutablePathResolvesLinks)
{
    // Run again through a link, this test alone, which then only reports what it found.
    if (const QString report = qEnvironmentVariable("QUILLMOSS_REPORT_OWN_EXECUTABLE"); !report.isEmpty()) {
        // An unknown path is written as an empty report, which the parent's comparison then
        // rejects.
        test::writeFile(report, OwnExecutable::path().value_or(QString()).toUtf8());
        return;
    }
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_EQ(OwnExecutable::path(), self);

    const QString link = test::testRoot() + QStringLiteral("/linked/tests");
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(self, link));
    const QString report = test::testRoot() + QStringLiteral("/report");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This variable makes the child take the reporting branch, so it does not start a child in
    // turn.
    environment.insert(QStringLiteral("QUILLMOSS_REPORT_OWN_EXECUTABLE"), report);
    child.setProcessEnvironment(environment);
    // The filter repeats this test's own name and must change along with it. If it matched no
    // test, the child would end without writing a report.
    child.start(link, {QStringLiteral("--gtest_filter=UpdateInstallerFileChecks.OwnExecutablePathResolvesLinks")});
    ASSERT_TRUE(child.waitForFinished(30'000));
    EXPECT_EQ(child.exitCode(), 0);
    // The child was started by the link's path, yet it must report the real file.
    EXPECT_EQ(QString::fromUtf8(test::readFile(report)), self);
}

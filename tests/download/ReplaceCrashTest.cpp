/*
 * Kills a child process partway through swapping one app bundle for another, then checks what the
 * installed path holds. The fixture seals an old and a new bundle with one key and starts this
 * same executable in a child mode. A marker file or a half-made copy shows how far the child has
 * come. Both bundles must be sealed before the child starts, and the child must be gone before the
 * installed bundle is read back through its seal.
 */
#include "platform/StaticCode.h"
#include "platform/TrustStore.h"
#include "support/ChildMode.h"
#include "support/CodeSigner.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A failed stat gives 0, so two paths that both fail count as one volume and the caller skips its
// test.
dev_t deviceOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : 0;
}

// A swap run in a child process that is killed at one point of it; afterwards the installed
// path must hold one whole bundle whose seal verifies.
class ReplaceCrashTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.createKey(u"maker"_s, SealAnchor::developer, u"ABCDE12345"_s)); }

    // A sealed bundle of `files` files of 16 kB, its version in Resources/version.
    void makeBundle(const QString &path, const QByteArray &version, int files)
    {
        writeFile(path + u"/Contents/Info.plist"_s, "<plist/>");
        writeFile(path + u"/Contents/Resources/version"_s, version);
        const QByteArray filler(16 * 1024, 'q');
        // File 250 goes to data/2/250, so a folder holds at most 100 files. The version at the
        // front makes the files of two versions differ.
        for (int i = 0; i < files; ++i)
            writeFile(path + u"/Contents/Resources/data/%1/%2"_s.arg(i / 100).arg(i), version + filler);
        ASSERT_TRUE(CodeSigner::sign(path,
                                     {u"com.example.Example"_s, u"ABCDE12345"_s,
                                      u"Developer ID Application: Example Maker (ABCDE12345)"_s, false},
                                     store, u"maker"_s));
    }

    QProcess *start(const QString &replacement, const QString &point)
    {
        m_child.start(ownExecutable(), {u"--quillmoss-replace-crash"_s, installed, replacement, point, marker});
        EXPECT_TRUE(m_child.waitForStarted());
        return &m_child;
    }

    // Waits for the end of the process so that nothing changes on disk while the result is read.
    // CrashExit proves that the child was killed and had not already finished by itself.
    void kill()
    {
        m_child.kill();
        m_child.waitForFinished();
        ASSERT_EQ(m_child.exitStatus(), QProcess::CrashExit);
    }

    // What the installed path holds: its version when its seal verifies, else "broken".
    QByteArray installedVersion() const
    {
        const auto code = StaticCode::create(installed, store);
        if (!code || code->checkValidity() != CodeSignStatus::valid)
            return "broken";
        return readFile(installed + u"/Contents/Resources/version"_s);
    }

    TrustStore store{TrustStore::defaultFolder()};
    QString installed = systemRoot() + u"/Applications/Example.app"_s;
    QString marker = testRoot() + u"/reached"_s;

private:
    QProcess m_child;
};

} // namespace

TEST_F(ReplaceCrashTest, AKilledSwapLeavesOneWholeBundleAtEachPoint)
{
    // At the first point the old bundle must still be in place; at the other two the new one must
    // already be there.
    const struct {
        const char *point;
        QByteArray left;
    } cases[] = {
        {"hook", "1.0"},
        {"exchange", "2.0"},
        {"removal", "2.0"},
    };
    for (const auto &c : cases) {
        const QString replacement = testRoot() + u"/work-%1/Example.app"_s.arg(QLatin1StringView(c.point));
        QDir(installed).removeRecursively();
        makeBundle(installed, "1.0", 20);
        makeBundle(replacement, "2.0", 20);
        // A marker left by the case before would end the wait at once, and the child would be
        // killed too early.
        QFile::remove(marker);

        start(replacement, QString::fromLatin1(c.point));
        ASSERT_TRUE(eventually([&] { return QFile::exists(marker); })) << c.point;
        ASSERT_NO_FATAL_FAILURE(kill());
        EXPECT_EQ(installedVersion(), c.left) << c.point;
    }
}

TEST_F(ReplaceCrashTest, AKilledCopyAcrossVolumesLeavesTheOldBundle)
{
    QTemporaryDir otherVolume(u"/dev/shm/quillmoss-crash-XXXXXX"_s);
    // On the same volume the swap would not have to copy across volumes, which is what this test
    // is about.
    if (!otherVolume.isValid() || deviceOf(otherVolume.path()) == deviceOf(testRoot()))
        GTEST_SKIP() << "no second volume to download to here";
    makeBundle(installed, "1.0", 20);
    const QString replacement = otherVolume.path() + u"/Example.app"_s;
    // 4000 files of 16 kB are about 64 MB, which gives the copy time to be caught halfway.
    makeBundle(replacement, "2.0", 4000);

    const QDir applications(systemRoot() + u"/Applications"_s);
    const auto copies = [&] {
        return applications.entryList({u".quillmoss-new-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    start(replacement, u"none"_s);
    // The hidden copy showing up, not the marker, tells that copying has begun.
    ASSERT_TRUE(eventually([&] { return !copies().isEmpty(); }, 30s));
    ASSERT_NO_FATAL_FAILURE(kill());
    EXPECT_EQ(installedVersion(), "1.0");
    // Killed while it copied: the hidden copy is what is left of it.
    EXPECT_EQ(copies().size(), 1);
}

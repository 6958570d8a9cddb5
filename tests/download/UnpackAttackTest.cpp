#include "UnpackFixture.h"

#include "download/SparkleInstallPeek.h"
#include "records/AppScanner.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using Format = ArchiveBuilder::Format;

namespace {

const QString foo = QStringLiteral("com.example.foo");

// One hostile download, in each form that can carry it.
struct Attack {
    const char *name;
    // Adds the hostile entries to an archive; `sentinel` is the folder they aim at.
    std::function<void(ArchiveBuilder &, const QString &sentinel)> archive;
    // Puts the nearest a disk image's volume can hold into a folder.
    std::function<void(const QString &volume, const QString &sentinel)> volume;
};

// Whether anything opened an item in the watched folders since the watch began.
class OpenWatch
{
public:
    explicit OpenWatch(const QStringList &folders)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &folder : folders)
            EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS), 0);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool opened() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

} // namespace

using UnpackAttack = UnpackFixture;

TEST_F(UnpackAttack, AChainOfLinksInsideOneByOneFindsNoAppOutside)
{
    // The installed app lies two folders above the unpack folder.
    const QString outside = app(testRoot() + QStringLiteral("/outside"), QStringLiteral("Foo"), foo);
    const OpenWatch watch({outside + QStringLiteral("/Contents"), outside + QStringLiteral("/Contents/MacOS")});
    // "sub/deep/up" leads back to "sub", so each climb after it reads as one folder deeper than
    // it is: as written, no link here leaves the archive.
    ArchiveBuilder chain;
    chain.folder(QStringLiteral("sub/deep"))
        .symlink(QStringLiteral("sub/deep/up"), QStringLiteral(".."))
        .folder(QStringLiteral("Evil.app"))
        .symlink(QStringLiteral("Evil.app/Contents"),
                 QStringLiteral("../sub/deep/up/../../../outside/Foo.app/Contents"));
    for (const Format format : {Format::zip, Format::tarGz}) {
        SCOPED_TRACE(format == Format::zip ? "zip" : "tar.gz");
        const QString file = testRoot()
                             + (format == Format::zip ? QStringLiteral("/downloads/chain.zip")
                                                      : QStringLiteral("/downloads/chain.tar.gz"));
        ASSERT_TRUE(chain.write(file, format));

        const AppScanner::Scanner scanner{paths, testHome(), {}};
        const QString peekFolder = testRoot() + QStringLiteral("/peek");
        ASSERT_TRUE(QDir().mkpath(peekFolder));
        const auto peeked = settle(
            SparkleInstall::peekApps({paths, extractor, mounter}, scanner, peekFolder, QUrl::fromLocalFile(file), foo));
        EXPECT_FALSE(peeked && peeked->app) << "peek found " << peeked->app->path.toLocalFile().toStdString();
        EXPECT_TRUE(!peeked || peeked->apps.isEmpty());

        const auto answer = unpack(file, foo);
        ASSERT_FALSE(answer.isOk()) << describe(answer).toStdString();
        const auto *failure = std::get_if<SparkleInstall::Failure>(&answer.error());
        ASSERT_TRUE(failure) << describe(answer).toStdString();
        EXPECT_TRUE(failure->kind == SparkleInstall::Failure::Case::unpackFailed
                    || failure->kind == SparkleInstall::Failure::Case::noBundleInArchive)
            << describe(answer).toStdString();
        EXPECT_FALSE(watch.opened()) << "an item of the app outside was read";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

TEST_F(UnpackAttack, NothingOutsideChangesAndNoAppIsFound)
{
    // The sentinel holds the installed app, so an attack on either shows in its snapshot.
    const QString sentinel = testRoot() + QStringLiteral("/sentinel");
    const QString installed = app(sentinel, QStringLiteral("Foo"), foo);
    writeFile(sentinel + QStringLiteral("/secret"), "keep me");
    const QStringList before = folderSnapshot(sentinel);

    const Attack attacks[] = {
        {"climbing name", [](ArchiveBuilder &a, const QString &) { a.file(QStringLiteral("../../sentinel/x"), "x"); },
         [](const QString &v, const QString &) { writeFile(v + QStringLiteral("/..:..:sentinel:x"), "x"); }},
        {"absolute name", [](ArchiveBuilder &a, const QString &s) { a.file(s + QStringLiteral("/abs-x"), "x"); },
         [](const QString &v, const QString &s) {
             writeFile(v + u'/' + QString(s + QStringLiteral("/abs-x")).replace(u'/', u':'), "x");
         }},
        {"write through a link to outside",
         [](ArchiveBuilder &a, const QString &s) {
             a.symlink(QStringLiteral("lnk"), s).file(QStringLiteral("lnk/x"), "x");
         },
         [](const QString &v, const QString &s) {
             QFile::link(s, v + QStringLiteral("/lnk"));
             writeFile(v + QStringLiteral("/lnk:x"), "x");
         }},
        {"hard link to a file outside",
         [](ArchiveBuilder &a, const QString &s) { a.hardlink(QStringLiteral("h"), s + QStringLiteral("/secret")); },
         [](const QString &v, const QString &s) {
             QFile::link(s + QStringLiteral("/secret"), v + QStringLiteral("/h"));
         }},
        {"the app as a link to the installed app",
         [&](ArchiveBuilder &a, const QString &) { a.symlink(QStringLiteral("Foo.app"), installed); },
         [&](const QString &v, const QString &) { QFile::link(installed, v + QStringLiteral("/Foo.app")); }},
    };

    int index = 0;
    for (const Attack &attack : attacks) {
        for (const char *form : {"zip", "tar.gz", "dmg"}) {
            SCOPED_TRACE(std::string(attack.name) + " in " + form);
            const QString name = QStringLiteral("attack%1").arg(++index);
            QString file;
            if (QByteArray(form) == "dmg") {
                file = diskImage(name, [&](const QString &volume) { attack.volume(volume, sentinel); });
            } else {
                file = testRoot() + QStringLiteral("/downloads/") + name + u'.' + QString::fromLatin1(form);
                ArchiveBuilder archive;
                archive.file(QStringLiteral("Read Me.txt"), "hello");
                attack.archive(archive, sentinel);
                archive.write(file, QByteArray(form) == "zip" ? Format::zip : Format::tarGz);
            }
            const auto answer = unpack(file, foo);
            EXPECT_FALSE(answer.isOk()) << describe(answer).toStdString();
            EXPECT_EQ(folderSnapshot(sentinel), before);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
    }
}

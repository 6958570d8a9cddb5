#include "records/BundleAccess.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace quillmoss;

namespace quillmoss {
inline void PrintTo(BundleAccess access, std::ostream *out)
{
    static const char *const names[] = {"writable", "blockedByAppManagement", "ownedByAnother", "unknown"};
    *out << names[static_cast<int>(access)];
}
} // namespace quillmoss

namespace {

QString makeFolder(const QString &relative)
{
    const QString path = test::testRoot() + u'/' + relative;
    QDir().mkpath(path);
    return path;
}

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Marks a folder immutable for its lifetime, when the file system and our privileges allow it.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString &path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_descriptor < 0 || ::ioctl(m_descriptor, FS_IOC_GETFLAGS, &m_flags) != 0)
            return;
        long flags = m_flags | FS_IMMUTABLE_FL;
        m_applied = ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableFolder()
    {
        if (m_applied)
            ::ioctl(m_descriptor, FS_IOC_SETFLAGS, &m_flags);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    bool applied() const { return m_applied; }

private:
    int m_descriptor;
    long m_flags = 0;
    bool m_applied = false;
};

// Runs the process as another user until the end of the scope (root only).
class EffectiveUser
{
public:
    explicit EffectiveUser(uid_t uid)
        : m_changed(::seteuid(uid) == 0)
    {}
    ~EffectiveUser()
    {
        if (m_changed) {
            [[maybe_unused]] const int restored = ::seteuid(0);
        }
    }
    bool changed() const { return m_changed; }

private:
    bool m_changed;
};

} // namespace

TEST(BundleAccess, WritableFolderKeepsNoProbeFile)
{
    const QString folder = makeFolder(QStringLiteral("Applications/Foo.app"));
    EXPECT_EQ(probeBundleAccess(QUrl::fromLocalFile(folder)), BundleAccess::writable);
    EXPECT_EQ(probeBundleAccess(QUrl::fromLocalFile(folder + u'/')), BundleAccess::writable);
    EXPECT_EQ(everythingIn(folder), QStringList());
}

TEST(BundleAccess, PathWithSpacesAndNonAsciiIsProbedUnescaped)
{
    const QString folder = makeFolder(QStringLiteral("My Apps/Caf\u00e9 \u65e5\u672c %20.app"));
    EXPECT_EQ(probeBundleAccess(QUrl::fromLocalFile(folder)), BundleAccess::writable);
    EXPECT_EQ(everythingIn(folder), QStringList());
}

TEST(BundleAccess, FolderThatCannotHoldAFileIsUnknown)
{
    const QString root = makeFolder(QStringLiteral("Applications"));
    QFile plainFile(root + QStringLiteral("/NotAFolder.app"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const QUrl cases[] = {
        QUrl::fromLocalFile(root + QStringLiteral("/Missing.app")),
        QUrl::fromLocalFile(plainFile.fileName()),
        QUrl(QStringLiteral("https://example.com/Foo.app")),
        QUrl(),
    };
    for (const QUrl &url : cases)
        EXPECT_EQ(probeBundleAccess(url), BundleAccess::unknown) << url.toString().toStdString();
    EXPECT_EQ(everythingIn(root), QStringList{QStringLiteral("NotAFolder.app")});
}

TEST(BundleAccess, RefusalErrorDecidesTheAnswer)
{
    struct Case {
        int error;
        BundleAccess expected;
    } const cases[] = {
        {EPERM, BundleAccess::blockedByAppManagement},
        {EACCES, BundleAccess::ownedByAnother},
        {ENOENT, BundleAccess::unknown},
        {EROFS, BundleAccess::unknown},
        {ENOTDIR, BundleAccess::unknown},
        {EEXIST, BundleAccess::unknown},
        {ENOSPC, BundleAccess::unknown},
        {0, BundleAccess::unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bundleAccessForError(c.error), c.expected) << c.error;
}

TEST(BundleAccess, ProtectedFolderIsBlockedByAppManagement)
{
    const QString folder = makeFolder(QStringLiteral("Applications/Guarded.app"));
    const ImmutableFolder guard(folder);
    if (!guard.applied())
        GTEST_SKIP() << "this file system or user cannot mark a folder immutable";
    EXPECT_EQ(probeBundleAccess(QUrl::fromLocalFile(folder)), BundleAccess::blockedByAppManagement);
    EXPECT_EQ(everythingIn(folder), QStringList());
}

TEST(BundleAccess, FolderOfAnotherUserIsOwnedByAnother)
{
    // Outside the private test folder, so only the folder's own mode keeps the user out.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillmoss-owned-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(
        folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                           | QFile::ExeOther | (::geteuid() == 0 ? QFile::WriteOwner : QFile::Permissions())));
    const QUrl url = QUrl::fromLocalFile(folder.path());
    if (::geteuid() != 0) {
        EXPECT_EQ(probeBundleAccess(url), BundleAccess::ownedByAnother);
    } else {
        // Root writes anywhere; an ordinary user meets the root-owned 0755 folder.
        const EffectiveUser nobody(65534);
        if (!nobody.changed())
            GTEST_SKIP() << "cannot act as another user here";
        EXPECT_EQ(probeBundleAccess(url), BundleAccess::ownedByAnother);
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(BundleAccess, ConcurrentProbesInOneFolderNeverMeet)
{
    const QString folder = makeFolder(QStringLiteral("Applications/Busy.app"));
    const QUrl url = QUrl::fromLocalFile(folder);
    std::vector<int> writable(8, 0);
    {
        std::vector<std::jthread> probes;
        for (int &count : writable) {
            probes.emplace_back([&url, &count] {
                for (int i = 0; i < 50; ++i)
                    count += probeBundleAccess(url) == BundleAccess::writable ? 1 : 0;
            });
        }
    }
    EXPECT_EQ(writable, std::vector<int>(8, 50));
    EXPECT_EQ(everythingIn(folder), QStringList());
}

#include "core/AtomicFile.h"
#include "core/SerialFileWriter.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

constexpr auto readAll = test::readFile;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString makeFolder(const QString &name)
{
    const QString folder = test::testRoot() + u'/' + name;
    QDir().mkpath(folder);
    return folder;
}

// While alive, any write that grows a file past `bytes` fails with "File too large", as a
// full disk would: a real mid-write failure, whoever runs the tests.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = nullptr;
};

// While alive, nothing can be created in `folder`: its mode forbids it, or, for root (whom
// modes do not stop), its immutable flag where the file system has one.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(QString folder)
        : m_folder(std::move(folder))
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!canCreate())
            return;
        m_fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~UnwritableFolder()
    {
        if (m_immutable) {
            int flags = 0;
            ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_fd >= 0)
            ::close(m_fd);
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool canCreate() const
    {
        QFile probe(m_folder + u"/probe"_s);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.remove();
        return true;
    }

private:
    QString m_folder;
    int m_fd = -1;
    bool m_immutable = false;
};

// Counts the times `name` in `folder` was replaced by a rename (or first created).
class ReplacementCounter
{
public:
    ReplacementCounter(const QString &folder, QByteArray name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(std::move(name))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~ReplacementCounter() { ::close(m_fd); }

    int count()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return m_count;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    QByteArray m_name;
    int m_count = 0;
};

} // namespace

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingElse)
{
    const QString folder = makeFolder(u"store"_s);
    const QString path = folder + u"/data.json"_s;
    for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second, and longer"), QByteArray()}) {
        const auto written = AtomicFile::write(path, bytes);
        ASSERT_TRUE(written) << written.error().message().toStdString();
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_EQ(entries(folder), QStringList{u"data.json"_s});
    }
}

TEST(AtomicFile, CreatesTheFolderOnlyWhenAsked)
{
    const QString folder = test::testRoot() + u"/missing/deeper"_s;
    const QString path = folder + u"/data.json"_s;
    const auto refused = AtomicFile::write(path, "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().path, path);
    EXPECT_FALSE(QFileInfo::exists(folder));

    const auto created = AtomicFile::write(path, "x", AtomicFile::Folder::Create);
    ASSERT_TRUE(created) << created.error().message().toStdString();
    EXPECT_EQ(readAll(path), "x");
}

TEST(AtomicFile, NewFileGetsTheGivenPermissionsOrKeepsThoseItReplaces)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions shared = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const struct Case {
        const char *name;
        std::optional<QFileDevice::Permissions> before; // none: no file yet
        std::optional<QFileDevice::Permissions> given;
        mode_t expected;
    } cases[] = {
        {"new file, owner only", std::nullopt, ownerOnly, 0600},
        {"shared file made owner only", shared, ownerOnly, 0600},
        {"owner-only file made shared", ownerOnly, shared, 0644},
        {"owner-only file replaced without permissions", ownerOnly, std::nullopt, 0600},
    };
    const QString folder = makeFolder(u"store"_s);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u"/file%1"_s.arg(index++);
        if (c.before) {
            ASSERT_TRUE(AtomicFile::write(path, "old"));
            ASSERT_TRUE(QFile::setPermissions(path, *c.before));
        }
        const auto written = AtomicFile::write(path, "secret", AtomicFile::Folder::MustExist, c.given);
        ASSERT_TRUE(written) << written.error().message().toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        EXPECT_EQ(readAll(path), "secret");
    }
}

TEST(AtomicFile, WriteFailingMidwayKeepsTheOldFile)
{
    const QString folder = makeFolder(u"store"_s);
    const QString path = folder + u"/data.json"_s;
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    {
        FileSizeLimit limit(4096);
        const auto failed = AtomicFile::write(path, QByteArray(64 * 1024, 'n'));
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().path, path);
        EXPECT_FALSE(failed.error().reason.isEmpty());
    }
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(entries(folder), QStringList{u"data.json"_s});
}

TEST(AtomicFile, UnwritableFolderFailsAndKeepsTheOldFile)
{
    const QString folder = makeFolder(u"store"_s);
    const QString path = folder + u"/data.json"_s;
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    {
        UnwritableFolder locked(folder);
        if (locked.canCreate())
            GTEST_SKIP() << "no way to make a folder unwritable here";
        const auto failed = AtomicFile::write(path, "new");
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().path, path);
        EXPECT_FALSE(failed.error().reason.isEmpty());
    }
    // The file itself stayed writable: only a write in place could have changed it.
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(entries(folder), QStringList{u"data.json"_s});
}

TEST(AtomicFile, TargetsThatCannotBeFilesFail)
{
    const QString folder = makeFolder(u"store"_s);
    ASSERT_TRUE(AtomicFile::write(folder + u"/plain"_s, "a file"));
    QDir().mkpath(folder + u"/folder/inside"_s);
    const struct {
        QString path;
        AtomicFile::Folder mode;
    } cases[] = {
        {folder + u"/plain/data.json"_s, AtomicFile::Folder::MustExist},
        {folder + u"/plain/data.json"_s, AtomicFile::Folder::Create},
        {folder + u"/folder"_s, AtomicFile::Folder::MustExist},
    };
    for (const auto &c : cases) {
        const auto failed = AtomicFile::write(c.path, "x", c.mode);
        EXPECT_FALSE(failed) << c.path.toStdString();
    }
    EXPECT_EQ(readAll(folder + u"/plain"_s), "a file");
    EXPECT_TRUE(QFileInfo(folder + u"/folder/inside"_s).isDir());
    EXPECT_EQ(entries(folder), (QStringList{u"folder"_s, u"plain"_s}));
}

TEST(SerialFileWriter, ConcurrentSubmissionsEndWithTheNewest)
{
    const QString path = test::testRoot() + u"/store/data.json"_s;
    SerialFileWriter writer(path, AtomicFile::Folder::Create);
    std::vector<std::thread> submitters;
    for (int t = 0; t < 4; ++t) {
        submitters.emplace_back([&writer, t] {
            for (int n = 0; n < 200; ++n)
                writer.submit(QByteArray::number(t) + ':' + QByteArray::number(n) + QByteArray(4096, 'x'));
        });
    }
    for (auto &submitter : submitters)
        submitter.join();
    writer.submit("newest");
    const auto flushed = writer.flush();
    ASSERT_TRUE(flushed) << flushed.error().message().toStdString();
    EXPECT_EQ(readAll(path), "newest");
    EXPECT_EQ(entries(QFileInfo(path).absolutePath()), QStringList{u"data.json"_s});
}

TEST(SerialFileWriter, BurstDropsPayloadsOvertakenWhileWaiting)
{
    const QString folder = makeFolder(u"store"_s);
    const QString path = folder + u"/data.json"_s;
    ReplacementCounter replacements(folder, "data.json");
    SerialFileWriter writer(path);
    constexpr int submissions = 100;
    // Built beforehand, so that submitting takes next to no time against a write.
    std::vector<QByteArray> payloads;
    for (int n = 0; n < submissions; ++n)
        payloads.push_back(QByteArray(64 * 1024, static_cast<char>('a' + n % 26)) + QByteArray::number(n));
    for (const QByteArray &payload : payloads)
        writer.submit(payload);
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(readAll(path), payloads.back());
    // Payloads overtaken while a write runs are dropped, so few of them reach the disk.
    EXPECT_GE(replacements.count(), 1);
    EXPECT_LT(replacements.count(), submissions / 2);
}

TEST(SerialFileWriter, FailedWriteIsReportedAndKeepsTheOldFile)
{
    const QString folder = makeFolder(u"store"_s);
    const QString path = folder + u"/data.json"_s;
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    SerialFileWriter writer(path);
    QObject receiver;
    std::vector<FileError> reported;
    QObject::connect(&writer, &SerialFileWriter::writeFailed, &receiver,
                     [&](const FileError &error) { reported.push_back(error); });
    {
        FileSizeLimit limit(4096);
        writer.submit(QByteArray(64 * 1024, 'n'));
        const auto flushed = writer.flush();
        ASSERT_FALSE(flushed);
        EXPECT_EQ(flushed.error().path, path);
    }
    const QDeadlineTimer deadline(5000);
    while (reported.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().path, path);
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(entries(folder), QStringList{u"data.json"_s});

    // The writer carries on once writing works again.
    writer.submit("new");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(readAll(path), "new");
}

TEST(SerialFileWriter, DestroyingWaitsForQueuedWrites)
{
    const QString path = makeFolder(u"store"_s) + u"/data.json"_s;
    {
        SerialFileWriter writer(path);
        EXPECT_TRUE(writer.flush()); // nothing submitted yet
        writer.submit(QByteArray(256 * 1024, 'a'));
        writer.submit("last");
    }
    EXPECT_EQ(readAll(path), "last");
}

TEST(SerialFileWriter, EncodesOffTheCallerOnlyWhatIsStillNewestWhenItsTurnComes)
{
    const QString path = makeFolder(u"store"_s) + u"/data.json"_s;
    SerialFileWriter writer(path);
    std::mutex mutex;
    std::vector<int> encoded;
    std::vector<std::thread::id> threads;
    const auto encoding = [&](int n) -> SerialFileWriter::Encode {
        return [&, n]() -> Result<QByteArray, FileError> {
            const std::lock_guard lock(mutex);
            encoded.push_back(n);
            threads.push_back(std::this_thread::get_id());
            return QByteArray::number(n);
        };
    };
    // The first one holds the writing thread until the others have all been handed over.
    std::promise<void> started;
    std::promise<void> release;
    writer.submit([&, first = encoding(0)] {
        started.set_value();
        release.get_future().wait();
        return first();
    });
    started.get_future().wait();
    for (int n = 1; n <= 20; ++n)
        writer.submit(encoding(n));
    release.set_value();
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(readAll(path), "20");
    EXPECT_EQ(encoded, (std::vector<int>{0, 20}));
    for (const std::thread::id thread : threads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(SerialFileWriter, ContentThatCannotBeEncodedIsAFailedWriteThatKeepsTheOldFile)
{
    const QString folder = makeFolder(u"store"_s);
    const QString path = folder + u"/data.json"_s;
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    SerialFileWriter writer(path);
    std::vector<FileError> reported;
    QObject::connect(
        &writer, &SerialFileWriter::writeFailed, &writer, [&](const FileError &error) { reported.push_back(error); },
        Qt::DirectConnection);
    const FileError unencodable{path, u"cannot be encoded"_s};
    bool heard = false;
    writer.submit([&]() -> Result<QByteArray, FileError> { return fail(unencodable); }, [&] { heard = true; });
    const auto flushed = writer.flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error(), unencodable);
    EXPECT_EQ(reported, std::vector<FileError>{unencodable});
    EXPECT_FALSE(heard);
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(entries(folder), QStringList{u"data.json"_s});

    // What waited for the failed content is told once newer content is on disk.
    writer.submit("new");
    ASSERT_TRUE(writer.flush());
    EXPECT_TRUE(heard);
    EXPECT_EQ(readAll(path), "new");
}

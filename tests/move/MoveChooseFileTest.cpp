#include "MoveCenterFixture.h"

#include "move/MoveFileReader.h"
#include "move/MoveLog.h"
#include "support/LogCapture.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <sys/stat.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QString notAnExport = u"That file isn’t a Quillmoss export."_s;

// A well-formed move file padded with white space after its document to `size` bytes, so
// that only its size can get it refused.
QString paddedMoveFile(const QString &path, const MoveFile &file, qint64 size)
{
    const QByteArray bytes = MoveFile::encoded(file);
    EXPECT_TRUE(writeFile(path, bytes + QByteArray(size - bytes.size(), ' ')));
    return path;
}

// Keeps every thread of the global pool busy until released, so that work sent there waits
// for the test: whatever a caller does meanwhile, it does without that work.
class HeldPool
{
public:
    HeldPool()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            // The gate is shared: a thread that starts late still finds it.
            QThreadPool::globalInstance()->start([gate = m_gate] {
                gate->started.release();
                gate->released.acquire();
            });
        }
        m_holding = m_gate->started.tryAcquire(m_count, int(patience.count()));
    }
    ~HeldPool() { release(); }

    bool isHolding() const { return m_holding; }
    void release() { m_gate->released.release(std::exchange(m_count, 0)); }

private:
    struct Gate {
        QSemaphore started;
        QSemaphore released;
    };

    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    int m_count;
    bool m_holding = false;
};

} // namespace

TEST(MoveFileReader, ReadsAMoveFileUpToItsSizeLimit)
{
    const MoveFile file = makeFile({{"com.a", "A.app", "a"}});
    const qint64 limit = MoveFileReader::largestFile;
    const QString atLimit = paddedMoveFile(testRoot() + u"/at-limit.quillmoss"_s, file, limit);
    const Result<MoveFile, MoveFileReader::Failure> read = MoveFileReader::read(atLimit);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, file);

    const QString fifo = testRoot() + u"/fifo.quillmoss"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(writeFile(testRoot() + u"/other.json"_s, R"({"format": 1, "apps": "none"})"));
    const struct {
        const char *what;
        QString path;
        MoveFileReader::Failure::Kind failure;
    } refused[] = {
        {"one byte over the limit", paddedMoveFile(testRoot() + u"/over.quillmoss"_s, file, limit + 1),
         MoveFileReader::Failure::Kind::notAMoveFile},
        {"no move file", testRoot() + u"/other.json"_s, MoveFileReader::Failure::Kind::notAMoveFile},
        {"missing", testRoot() + u"/missing.quillmoss"_s, MoveFileReader::Failure::Kind::unreadable},
        {"a folder", testRoot(), MoveFileReader::Failure::Kind::unreadable},
        // Would block the reader until someone writes into it.
        {"a FIFO", fifo, MoveFileReader::Failure::Kind::unreadable},
    };
    for (const auto &c : refused) {
        const Result<MoveFile, MoveFileReader::Failure> answer = MoveFileReader::read(c.path);
        ASSERT_FALSE(answer) << c.what;
        EXPECT_EQ(answer.error().kind, c.failure) << c.what;
    }
}

TEST_F(MoveCenterTest, ChooseFileRefusesAFileOverTheSizeLimit)
{
    const MoveFile file = makeFile({{"com.a", "A.app", "a"}});
    chooser.opened = paddedMoveFile(testRoot() + u"/over.quillmoss"_s, file, MoveFileReader::largestFile + 1);
    QCoro::waitFor(center.chooseFile());
    EXPECT_FALSE(center.pending());
    EXPECT_EQ(model->lastError(), notAnExport);
}

TEST_F(MoveCenterTest, ChooseFileReadsTheFileOffTheMainThread)
{
    const MoveFile file = makeFile({{"com.a", "A.app", "a"}});
    chooser.opened = testRoot() + u"/chosen.quillmoss"_s;
    ASSERT_TRUE(writeFile(*chooser.opened, MoveFile::encoded(file)));

    HeldPool pool;
    ASSERT_TRUE(pool.isHolding());
    QCoro::Task<void> choosing = center.chooseFile();
    // The file waits for a thread of the pool; the main thread goes on meanwhile.
    EXPECT_FALSE(choosing.isReady());
    EXPECT_FALSE(center.pending());
    pool.release();
    QCoro::waitFor(choosing);
    EXPECT_EQ(center.pending(), file);
    EXPECT_TRUE(center.isPresented());
}

TEST_F(MoveCenterTest, ACenterGoneWhileItReadsIsLeftAlone)
{
    chooser.opened = testRoot() + u"/other.json"_s;
    ASSERT_TRUE(writeFile(*chooser.opened, "[]"));
    auto gone = std::make_unique<MoveCenter>(services());
    gone->setModel(model.get());

    HeldPool pool;
    ASSERT_TRUE(pool.isHolding());
    QCoro::Task<void> choosing = gone->chooseFile();
    ASSERT_FALSE(choosing.isReady());
    gone.reset();
    pool.release();
    QCoro::waitFor(choosing);
    // The refusal had no center left to report it.
    EXPECT_FALSE(model->lastError());
}

TEST_F(MoveCenterTest, AFileThatCannotBeImportedLeavesOneLogLineWithTheReason)
{
    ASSERT_TRUE(writeFile(testRoot() + u"/other.json"_s, R"({"format": 1, "apps": "none"})"));
    const struct {
        const char *what;
        QString path;
        const char *reason;
    } refused[] = {
        {"no move file", testRoot() + u"/other.json"_s,
         R"(it is not a move file (createdAt: No value associated with key "createdAt".))"},
        {"too large",
         paddedMoveFile(testRoot() + u"/over.quillmoss"_s, makeFile({{"com.a", "A.app", "a"}}),
                        MoveFileReader::largestFile + 1),
         "it is larger than any move file, over 67108864 bytes"},
        {"missing", testRoot() + u"/missing.quillmoss"_s, "it cannot be read as a regular file"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        chooser.opened = c.path;
        const LogCapture log;
        QCoro::waitFor(center.chooseFile());
        ASSERT_FALSE(center.pending());
        QList<LogLine> problems;
        for (const LogLine &line : log.lines()) {
            if (line.level == QtWarningMsg || line.level == QtCriticalMsg)
                problems.append(line);
        }
        ASSERT_EQ(problems.size(), 1);
        EXPECT_EQ(problems.first().category, QString::fromUtf8(lcMove().categoryName()));
        EXPECT_TRUE(problems.first().text.contains(c.path)) << problems.first().text.toStdString();
        EXPECT_TRUE(problems.first().text.contains(QString::fromUtf8(c.reason))) << problems.first().text.toStdString();
    }
}

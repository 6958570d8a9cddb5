/*
 * Puts one file of each awkward sort into a test folder and checks which of them readKeptFile will
 * read. The expected size tells a file that was read, even an empty one, from one that was
 * refused. Links are judged by what they lead to: the one to a regular file is read, the one to a
 * device is not.
 */
#include "core/KeptFile.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The reader logs under its caller's category; this test is that caller.
Q_LOGGING_CATEGORY(lcKeptTest, "com.tidalsparrow.quillmoss.test-kept", QtInfoMsg)

bool makeFifo(const QString &path)
{
    // Fails when the path already exists.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSparseFile(const QString &path, qint64 size)
{
    // Sets the length without writing any data, so even a file at the cap is quick to make.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

TEST(KeptFile, ReadsOnlyARegularFileWithinTheCap)
{
    const QString folder = test::testRoot();
    ASSERT_TRUE(test::writeFile(folder + u"/plain.json"_s, "[1,2]"));
    ASSERT_TRUE(test::writeFile(folder + u"/empty.json"_s, ""));
    ASSERT_TRUE(QFile::link(folder + u"/plain.json"_s, folder + u"/linked.json"_s));
    ASSERT_TRUE(makeFifo(folder + u"/fifo.json"_s));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, folder + u"/zero.json"_s));
    ASSERT_TRUE(QDir(folder).mkdir(u"folder.json"_s));
    // The two sizes pin the limit from both sides: exactly the cap is read, one byte more is
    // refused.
    ASSERT_TRUE(makeSparseFile(folder + u"/cap.json"_s, maxKeptFileBytes));
    ASSERT_TRUE(makeSparseFile(folder + u"/over.json"_s, maxKeptFileBytes + 1));

    const struct {
        const char *name;
        std::optional<qsizetype> size; // nothing: refused
    } cases[] = {
        {"plain.json", 5}, {"empty.json", 0}, {"linked.json", 5},  {"missing.json", std::nullopt},
        {"fifo.json", {}}, {"zero.json", {}}, {"folder.json", {}}, {"cap.json", maxKeptFileBytes},
        {"over.json", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A plain open of a FIFO for reading waits for a writer, and /dev/zero has no end, so a
        // wrong reader could hang instead of failing. The guard is made anew for each file, which
        // gives each its own 20 seconds.
        const test::HangGuard guard(std::string("reading ") + c.name, 20s);
        const std::optional<QByteArray> bytes = readKeptFile(folder + u'/' + QLatin1String(c.name), lcKeptTest);
        ASSERT_EQ(bytes.has_value(), c.size.has_value());
        if (bytes) {
            EXPECT_EQ(bytes->size(), *c.size);
        }
    }
}

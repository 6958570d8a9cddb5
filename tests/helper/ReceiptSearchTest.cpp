/*
 * Lays out per-user temporary folders with downloads of chosen age, kind and owner, and asks
 * ReceiptSearch::findDownloadedReceipt which it would take. Ages count back from one start time,
 * fixed when the fixture is made and handed to the search as well, so a slow run does not change
 * them. The answer is the content of the chosen file, which is why competing files hold different
 * texts.
 */
#include "helper/ReceiptSearch.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 storeID = 409183694;

// Per-user temporary folders under the test's system root, with App Store downloads in them.
class ReceiptSearchTest : public testing::Test
{
protected:
    const QString root = test::systemRoot();
    const SystemPaths paths{root};
    const uid_t user = ::geteuid();
    const std::chrono::system_clock::time_point start = std::chrono::system_clock::now();

    // "<download>/<id>-receipt" in the temporary items of the per-user folder `folder`.
    QString receiptIn(const QString &folder, const QString &download, qint64 id = storeID) const
    {
        // With folder "xy/abc123" and download "NSIRD_mas_1" the path ends in
        // xy/abc123/T/TemporaryItems/NSIRD_mas_1/409183694-receipt.
        return root + u"/private/var/folders/"_s + folder + u"/T/TemporaryItems/"_s + download + u'/'
               + QString::number(id) + u"-receipt"_s;
    }

    static bool setModified(const QString &path, std::chrono::system_clock::time_point when)
    {
        const auto since = when.time_since_epoch();
        // A timespec wants whole seconds and the rest in nanoseconds: 5.25 s becomes 5 and
        // 250000000. The cast rounds towards zero, so the rest is not negative for times since the
        // epoch.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
        const timespec time{seconds.count(), long(std::chrono::nanoseconds(since - seconds).count())};
        const timespec times[2] = {time, time};
        // Not following links lets the link case date the link itself and not the file it points
        // to.
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
    }

    bool writeReceipt(const QString &path, const QByteArray &bytes, std::chrono::seconds age) const
    {
        // The time is set after writing, because writing would move it to the present.
        return test::writeFile(path, bytes) && setModified(path, start - age);
    }

    std::optional<QByteArray> find() const { return ReceiptSearch::findDownloadedReceipt(paths, storeID, user, start); }
};

} // namespace

TEST_F(ReceiptSearchTest, ChoosesOnlyAFreshRegularFileOfTheUser)
{
    // The first two cases enclose the age limit between 59 and 61 seconds. The others are fresh,
    // so their kind alone can rule them out.
    const struct Case {
        const char *name;
        std::function<bool(const QString &path)> make;
        bool chosen;
    } cases[] = {
        {"changed 59 s before the start", [&](const QString &p) { return writeReceipt(p, "fresh", 59s); }, true},
        {"changed 61 s before the start", [&](const QString &p) { return writeReceipt(p, "stale", 61s); }, false},
        {"a folder", [&](const QString &p) { return QDir().mkpath(p) && setModified(p, start); }, false},
        {"a link to a fresh file of the user",
         [&](const QString &p) {
             // The target lies outside the searched folders and would be acceptable by itself; the
             // link gets a fresh time too.
             const QString target = root + u"/private/tmp/elsewhere"_s;
             return writeReceipt(target, "linked", 0s) && QDir().mkpath(QFileInfo(p).path()) && QFile::link(target, p)
                    && setModified(p, start);
         },
         false},
        {"a pipe",
         [&](const QString &p) {
             // Opening a pipe for reading normally waits for a writer, so a search that did so
             // before looking at the kind would hang here.
             return QDir().mkpath(QFileInfo(p).path()) && ::mkfifo(QFile::encodeName(p), 0644) == 0;
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, which could otherwise be found in place of this one.
        QDir(root + u"/private"_s).removeRecursively();
        const QString path = receiptIn(u"xy/abc123"_s, u"NSIRD_mas_1"_s);
        ASSERT_TRUE(c.make(path));
        EXPECT_EQ(find().has_value(), c.chosen);
    }
}

TEST_F(ReceiptSearchTest, FileOfAnotherOwnerIsNeverChosen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    const QString path = receiptIn(u"xy/abc123"_s, u"NSIRD_mas_1"_s);
    ASSERT_TRUE(writeReceipt(path, "theirs", 0s));
    // 4242 merely has to differ from the user's id. Changing the owner leaves the modification
    // time alone, so when the same file is found after being given back, the owner was the only
    // obstacle.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
    EXPECT_EQ(find(), std::nullopt);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, ::getegid()), 0);
    EXPECT_EQ(find(), QByteArray("theirs"));
}

TEST_F(ReceiptSearchTest, TheLaterOfTheMatchingDownloadsWins)
{
    // Both matching downloads are within the age limit, and the one 10 s old beats the one 30 s
    // old although they lie in different per-user folders. The two decoys further down have age 0
    // and would win if they were considered.
    ASSERT_TRUE(writeReceipt(receiptIn(u"xy/abc123"_s, u"NSIRD_mas_early"_s), "earlier", 30s));
    ASSERT_TRUE(writeReceipt(receiptIn(u"zq/def456"_s, u"NSIRD_mas_late"_s), "later", 10s));
    // Neither another app's receipt nor a folder of another kind is looked at.
    ASSERT_TRUE(writeReceipt(receiptIn(u"xy/abc123"_s, u"NSIRD_mas_other"_s, storeID + 1), "other app", 0s));
    ASSERT_TRUE(writeReceipt(receiptIn(u"xy/abc123"_s, u"NSIRD_other"_s), "other kind", 0s));
    EXPECT_EQ(find(), QByteArray("later"));
}

TEST_F(ReceiptSearchTest, NothingToSearchFindsNothing)
{
    // At this point the test has put no download in place.
    EXPECT_EQ(find(), std::nullopt);
    // A per-user folder that is a file, and one without temporary items.
    ASSERT_TRUE(test::writeFile(root + u"/private/var/folders/xy/file"_s, "x"));
    ASSERT_TRUE(QDir().mkpath(root + u"/private/var/folders/zq/empty"_s));
    EXPECT_EQ(find(), std::nullopt);
}

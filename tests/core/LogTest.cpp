#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/Printers.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

QStringList g_outerMessages;

void outerHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_outerMessages.append(message);
}

// Categories of these tests alone, named and levelled as the program's are, so the capture takes
// them as it takes the libraries' own.
Q_LOGGING_CATEGORY(lcFirst, "com.tidalsparrow.quillmoss.test-first", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSecond, "com.tidalsparrow.quillmoss.test-second", QtInfoMsg)
Q_LOGGING_CATEGORY(lcThird, "com.tidalsparrow.quillmoss.test-third", QtInfoMsg)

} // namespace

TEST(Log, UrlsLoseWhatMayCarryATokenBeforeTheyAreLogged)
{
    const struct {
        QString url;
        QString logged;
    } cases[] = {
        {u"https://example.org/feed.xml"_s, u"https://example.org/feed.xml"_s},
        {u"https://user:secret@example.org:8443/a/b?token=abc&x=1#part"_s, u"https://example.org:8443/a/b"_s},
        {u"https://example.org/?key=1"_s, u"https://example.org/"_s},
        {u"file:///Applications/Example.app#x"_s, u"file:///Applications/Example.app"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(loggedUrl(QUrl(c.url)), c.logged) << c.url.toStdString();
}

TEST(LogCapture, RecordsEveryLevelFromEveryThread)
{
    test::LogCapture capture;
    EXPECT_TRUE(lcThird().isDebugEnabled());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int n = 0; n < 50; ++n)
                qCDebug(lcFirst).noquote() << "detail" << t << n;
        });
    }
    qCCritical(lcSecond).noquote() << "Install failed:" << u"disk full"_s;
    qCInfo(lcThird, "Chose %s", "the delta");
    for (auto &thread : threads)
        thread.join();

    EXPECT_EQ(capture.lines().size(), 202);
    EXPECT_TRUE(capture.contains(lcSecond(), QtCriticalMsg, u"Install failed: disk full"));
    EXPECT_TRUE(capture.contains(lcThird(), QtInfoMsg, u"Chose the delta"));
    EXPECT_TRUE(capture.contains(lcFirst(), QtDebugMsg, u"detail 3 49"));
    // Category, level and text must all match.
    EXPECT_FALSE(capture.contains(lcThird(), QtCriticalMsg, u"Chose the delta"));
    EXPECT_FALSE(capture.contains(lcFirst(), QtInfoMsg, u"detail"));
    capture.clear();
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(LogCapture, RestoresThePreviousHandlerAndLevels)
{
    g_outerMessages.clear();
    const QtMessageHandler original = qInstallMessageHandler(outerHandler);
    {
        test::LogCapture capture;
        qCInfo(lcFirst) << "inside";
        EXPECT_EQ(capture.lines().size(), 1);
    }
    qCInfo(lcFirst).noquote() << "outside";
    qCDebug(lcFirst) << "hidden detail";
    qInstallMessageHandler(original);

    EXPECT_EQ(g_outerMessages, QStringList{u"outside"_s});
    EXPECT_FALSE(lcFirst().isDebugEnabled());
}

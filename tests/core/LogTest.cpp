#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/Printers.h"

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

} // namespace

TEST(Log, CategoriesAreNamedUnderTheSubsystem)
{
    const struct {
        const QLoggingCategory &category;
        const char *name;
    } cases[] = {
        {lcQueue(), "com.tidalsparrow.quillmoss.queue"},
        {lcInstaller(), "com.tidalsparrow.quillmoss.installer"},
        {lcUpdater(), "com.tidalsparrow.quillmoss.updater"},
        {lcSelfUpdate(), "com.tidalsparrow.quillmoss.self-update"},
        {lcHomebrew(), "com.tidalsparrow.quillmoss.homebrew"},
        {lcTools(), "com.tidalsparrow.quillmoss.tools"},
        {lcAuthorization(), "com.tidalsparrow.quillmoss.authorization"},
        {lcRollback(), "com.tidalsparrow.quillmoss.rollback"},
        {lcAskpass(), "com.tidalsparrow.quillmoss.askpass"},
        {lcPlatform(), "com.tidalsparrow.quillmoss.platform"},
        {lcRecords(), "com.tidalsparrow.quillmoss.records"},
        {lcFeeds(), "com.tidalsparrow.quillmoss.feeds"},
        {lcCatalogs(), "com.tidalsparrow.quillmoss.catalogs"},
        {lcDownload(), "com.tidalsparrow.quillmoss.download"},
        {lcHistory(), "com.tidalsparrow.quillmoss.history"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(c.category.categoryName(), c.name);
        // Failures and decisions are logged by default; details only when asked for.
        EXPECT_TRUE(c.category.isCriticalEnabled()) << c.name;
        EXPECT_TRUE(c.category.isWarningEnabled()) << c.name;
        EXPECT_TRUE(c.category.isInfoEnabled()) << c.name;
        EXPECT_FALSE(c.category.isDebugEnabled()) << c.name;
    }
}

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
    EXPECT_TRUE(lcUpdater().isDebugEnabled());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int n = 0; n < 50; ++n)
                qCDebug(lcQueue).noquote() << "detail" << t << n;
        });
    }
    qCCritical(lcInstaller).noquote() << "Install failed:" << u"disk full"_s;
    qCInfo(lcUpdater, "Chose %s", "the delta");
    for (auto &thread : threads)
        thread.join();

    EXPECT_EQ(capture.lines().size(), 202);
    EXPECT_TRUE(capture.contains(lcInstaller(), QtCriticalMsg, u"Install failed: disk full"));
    EXPECT_TRUE(capture.contains(lcUpdater(), QtInfoMsg, u"Chose the delta"));
    EXPECT_TRUE(capture.contains(lcQueue(), QtDebugMsg, u"detail 3 49"));
    // Category, level and text must all match.
    EXPECT_FALSE(capture.contains(lcUpdater(), QtCriticalMsg, u"Chose the delta"));
    EXPECT_FALSE(capture.contains(lcQueue(), QtInfoMsg, u"detail"));
    capture.clear();
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(LogCapture, RestoresThePreviousHandlerAndLevels)
{
    g_outerMessages.clear();
    const QtMessageHandler original = qInstallMessageHandler(outerHandler);
    {
        test::LogCapture capture;
        qCInfo(lcRollback) << "inside";
        EXPECT_EQ(capture.lines().size(), 1);
    }
    qCInfo(lcRollback).noquote() << "outside";
    qCDebug(lcRollback) << "hidden detail";
    qInstallMessageHandler(original);

    EXPECT_EQ(g_outerMessages, QStringList{u"outside"_s});
    EXPECT_FALSE(lcRollback().isDebugEnabled());
}

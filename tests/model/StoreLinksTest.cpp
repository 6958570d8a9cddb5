#include "support/ModelFixture.h"

#include "catalogs/MASCatalog.h"
#include "model/SetappClient.h"
#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>

namespace quillmoss::test {
namespace {

class StoreLinks : public ModelFixture
{};

TEST_F(StoreLinks, TheAppStoreOpensAtTheAppsPageOrTheUpdatesPage)
{
    const auto model = makeModel();
    const QString host = MASCatalog::defaultSettings().pageOrigin.host();
    // A URL's host is kept in lower case.
    const QString updates = QUrl(QStringLiteral("macappstore://showUpdatesPage")).toString();
    auto storeRecord = [](std::optional<qint64> id, std::optional<QString> storeURL) {
        AppRecord r = makeRecord(QStringLiteral("store"), QStringLiteral("2.0"), UpdateSource::macAppStore);
        r.update->appStoreID = id;
        if (storeURL)
            r.update->storeURL = QUrl(*storeURL);
        return r;
    };
    const QString storePage = QStringLiteral("https://%1/us/app/notes/id497799835").arg(host);
    const struct {
        const char *name;
        AppRecord record;
        QString opened;
    } cases[] = {
        {"id before store URL", storeRecord(497799835, storePage),
         QStringLiteral("macappstore://%1/app/id497799835?mt=12").arg(host)},
        {"store page in the store's scheme", storeRecord(std::nullopt, storePage),
         QStringLiteral("macappstore://%1/us/app/notes/id497799835").arg(host)},
        {"no update", makeRecord(QStringLiteral("plain")), updates},
        {"neither id nor URL", storeRecord(std::nullopt, std::nullopt), updates},
        {"another https page", storeRecord(std::nullopt, QStringLiteral("https://example.com/app")),
         QStringLiteral("https://example.com/app")},
        {"a store link from outside", storeRecord(std::nullopt, QStringLiteral("macappstore://elsewhere/app/id1")),
         updates},
        {"plain http", storeRecord(std::nullopt, QStringLiteral("http://%1/app/id1").arg(host)), updates},
        {"a look-alike host", storeRecord(std::nullopt, QStringLiteral("https://%1.example.net/app/id1").arg(host)),
         updates},
        {"a local file", storeRecord(std::nullopt, QStringLiteral("file:///Applications/Notes.app")), updates},
    };
    for (const auto &c : cases) {
        urlOpener.asked.clear();
        QCoro::waitFor(model->openAppStore(c.record));
        EXPECT_EQ(urlOpener.asked, QStringList{c.opened}) << c.name;
    }
}

TEST_F(StoreLinks, ADeferralToSetappIsReportedOncePerVersionAndOnlyWhenSharing)
{
    const auto model = makeModel();
    AppRecord app = makeRecord(QStringLiteral("com.example-setapp"), QStringLiteral("2.0"));
    model->setShareUpdateResults(true);
    model->reportSetappDeferral(app);
    model->reportSetappDeferral(app);
    EXPECT_EQ(deferrals, (std::vector<std::pair<QString, QString>>{{app.id(), QStringLiteral("Setapp")}}));

    app.managedNewerVersion = QStringLiteral("2.1");
    model->reportSetappDeferral(app);
    EXPECT_EQ(deferrals.size(), 2u);
    EXPECT_TRUE(model->reportedDeferrals.contains(QStringLiteral("com.example-setapp@2.1")));

    // Noted while sharing is off, so it is not sent later either.
    model->setShareUpdateResults(false);
    app.managedNewerVersion = QStringLiteral("2.2");
    model->reportSetappDeferral(app);
    model->setShareUpdateResults(true);
    model->reportSetappDeferral(app);
    EXPECT_EQ(deferrals.size(), 2u);
}

TEST_F(StoreLinks, UndoingARollbackReturnsToTheForwardArchiveOnlyWhenItIsNewer)
{
    const auto model = makeModel();
    AppRecord app = makeRecord(QStringLiteral("a"));
    app.app.shortVersion = QStringLiteral("3.0");
    app.app.buildVersion = QStringLiteral("11");
    const struct {
        std::optional<const char *> archive;
        std::optional<const char *> undo;
    } cases[] = {
        {"3.1 (12).zip", "3.1 (12)"}, {"3.0 (12).zip", "3.0 (12)"},   {"3.1.zip", "3.1"},
        {"3.0.zip", std::nullopt},    {"2.9 (40).zip", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        forwardArchives.clear();
        if (c.archive)
            forwardArchives.insert(QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/Backups/a/Forward/")
                                                                            + QString::fromUtf8(*c.archive)));
        const auto expected = c.undo ? std::optional(QString::fromUtf8(*c.undo)) : std::nullopt;
        EXPECT_EQ(model->undoVersion(app), expected) << c.archive.value_or("none");
    }

    EXPECT_FALSE(model->hasRollbackSettings(app));
    settingsFolders.insert(QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/Backups/a/2.9.settings")));
    EXPECT_TRUE(model->hasRollbackSettings(app));
}

TEST_F(StoreLinks, SetappOpensOnlyWhenItsClientIsInstalled)
{
    const auto locator = AppLocator::applicationFolders(SystemPaths(systemRoot()));
    EXPECT_FALSE(isSetappInstalled(*locator));
    openSetapp(*locator); // nothing to open, nothing happens

    const QString mark = testRoot() + QStringLiteral("/setapp-opened");
    AppBundleBuilder(QStringLiteral("Setapp"))
        .identifier(QStringLiteral("com.setapp.DesktopClient"))
        .executableBytes("#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n")
        .build(systemRoot() + QStringLiteral("/Applications"));
    EXPECT_TRUE(isSetappInstalled(*locator));
    openSetapp(*locator);
    EXPECT_TRUE(eventually([&] { return QFileInfo::exists(mark); }));
}

} // namespace
} // namespace quillmoss::test

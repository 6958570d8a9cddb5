#pragma once

#include "FakeCaskArtifacts.h"
#include "core/SystemClock.h"
#include "download/BinaryDeltaPatcher.h"
#include "download/DownloadLedger.h"
#include "download/HelperProtocol.h"
#include "download/InstallJob.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/UpdateSpace.h"
#include "installer/AppStoreRoute.h"
#include "installer/InstallOptions.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/RunningApps.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/XattrQuarantineRemover.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/FakeBundleSwap.h"
#include "support/FakeDesktop.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeHttpClient.h"
#include "support/FakeKeptVersions.h"
#include "support/FakeNetworkPath.h"
#include "support/FakeVolumeInfo.h"
#include "support/FakeWindowList.h"
#include "support/InMemoryUserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace quillmoss::test {

// "Example" 1.0, installed from the App Store into the system root's Applications, updated by
// the test helper standing in for the privileged helper, with the program's own bundle
// carrying the App Store tool and the backup store played by the test. What the App Store
// does to the app is the test's to play when the helper reports that it installs.
class AppStoreRouteFixture : public ::testing::Test
{
protected:
    static constexpr qint64 storeID = 497799835;
    static inline const QLocale english{QLocale::English, QLocale::UnitedStates};

    AppStoreRouteFixture()
        : coordinator(programBundle, paths, helperInstaller)
        , helper(helperEndpoint())
    {
        coordinator.setEndpoint(helperEndpoint());
    }

    void SetUp() override
    {
        AppBundleBuilder(QStringLiteral("Quillmoss"))
            .resource(QStringLiteral("mas"), "#!/bin/sh\n")
            .build(applications);
        ASSERT_TRUE(QFile::setPermissions(storeTool(), QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(TestHelper::copyTool(coordinator.bundledHelper()));
        ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper()));
        ASSERT_TRUE(helper.start());
        placeApp(QStringLiteral("1.0"));
        writeFile(app + QStringLiteral("/Contents/_MASReceipt/receipt"), "receipt");
    }

    HelperConnection::Endpoint helperEndpoint() const
    {
        HelperConnection::Endpoint endpoint = HelperProtocol::endpoint(paths);
        // The stand-in runs as whoever runs the tests; the app's own default is root.
        endpoint.uid = ::getuid();
        return endpoint;
    }

    QString storeTool() const { return programBundle + QStringLiteral("/Contents/Resources/mas"); }

    void placeApp(const QString &version, const QString &identifier = {})
    {
        AppBundleBuilder(QStringLiteral("Example"))
            .identifier(identifier.isEmpty() ? bundleID : identifier)
            .name(identifier.isEmpty() ? QStringLiteral("Example") : QStringLiteral("Other"))
            .shortVersion(version)
            .build(applications);
    }

    InstallRoutes routes()
    {
        auto identity = [](QUrl, QString, std::optional<QString>,
                           std::optional<QUrl>) -> QCoro::Task<Result<void, SparkleInstall::Failure>> { co_return {}; };
        const SparkleInstall::AppProcesses processes{*apps, windows, clock};
        return {{{http, clock, network, volumes},
                 {paths, extractor, mounter},
                 {processes, swap, paths, coordinator},
                 {processes, paths, coordinator, kept, defaults, identity},
                 quarantine,
                 facts,
                 scanner,
                 delta,
                 ledger,
                 testRoot(),
                 {}},
                space,
                artifacts,
                urls,
                QStringLiteral("tester")};
    }

    // Runs the route to its end: "updated" or the failure's English text. Progress and stages
    // go to `events` in the order they came.
    QString update(std::optional<qint64> downloadSize, bool keepPrevious = true, qint64 appBytes = 0,
                   CancelToken cancel = {})
    {
        AppRecord record;
        record.app.bundleIdentifier = bundleID;
        record.app.name = QStringLiteral("Example");
        record.app.path = QUrl::fromLocalFile(app);
        record.app.shortVersion = QStringLiteral("1.0");
        record.app.source = UpdateSource::macAppStore;
        AvailableUpdate offered;
        offered.shortVersion = QStringLiteral("2.0");
        offered.via = UpdateSource::macAppStore;
        offered.downloadSize = downloadSize;
        offered.appStoreID = storeID;
        offered.storeInPlace = true;
        record.update = offered;

        InstallJob job;
        job.progress = [this](qint64 received, qint64 total) {
            seen(QStringLiteral("%1/%2").arg(received).arg(total));
        };
        job.stage = [this](UpdateStage reached) {
            seen(reached == UpdateStage::installing ? QStringLiteral("installing") : QStringLiteral("downloading"));
        };
        job.cancel = cancel;
        const std::optional<Result<void, UpdateFailure>> answer = settleWithin(
            AppStoreRoute::updateFromAppStore(routes(), record, {.keepPrevious = keepPrevious}, appBytes, job));
        if (!answer)
            return QStringLiteral("did not end");
        return *answer ? QStringLiteral("updated") : localizedDescription(answer->error(), english);
    }

    void seen(const QString &event)
    {
        events.append(event);
        if (onEvent)
            onEvent(event);
    }

    // The backup store's calls by their verb, "remove none" when nothing was staged.
    QStringList keptCalls() const
    {
        QStringList verbs;
        for (const QString &call : kept.calls())
            verbs.append(call.endsWith(QStringLiteral(" none")) ? call : call.section(u' ', 0, 0));
        return verbs;
    }
    // The staged copies the backup store holds; a commit leaves its copy there.
    QStringList stagedCopies() const
    {
        return QDir(keptRoot).entryList({QStringLiteral("staging-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    qsizetype cancelFrames() const
    {
        qsizetype count = 0;
        for (const QJsonObject &frame : helper.frames()) {
            if (frame.value(QStringLiteral("selector")).toString()
                    == QStringLiteral("cancelStoreUpdateWithStoreID:reply:")
                && frame.value(QStringLiteral("args")).toArray().at(0).toInteger() == storeID)
                ++count;
        }
        return count;
    }

    QString applications = systemRoot() + QStringLiteral("/Applications");
    QString programBundle = applications + QStringLiteral("/Quillmoss.app");
    QString app = applications + QStringLiteral("/Example.app");
    QString bundleID = QStringLiteral("com.example.store.") + QUuid::createUuid().toString(QUuid::Id128);
    QString keptRoot = testRoot() + QStringLiteral("/kept");
    QStringList events;
    // Called with each event as it comes: the test plays the App Store and the user here.
    std::function<void(const QString &)> onEvent;

    SystemPaths paths{systemRoot()};
    FakeHelperInstaller helperInstaller;
    PrivilegedHelperCoordinator coordinator;
    TestHelper helper;
    FakeKeptVersions kept{keptRoot};
    AppScanner::Scanner scanner{SystemPaths(systemRoot()), testHome(),
                                [](const QString &) { return std::make_unique<InMemoryUserDefaults>(); }};
    std::unique_ptr<RunningApps> apps = RunningApps::processTable();
    FakeWindowList windows;
    SystemClock clock;
    FakeHttpClient http;
    FakeNetworkPath network;
    FakeVolumeInfo volumes;
    LibarchiveExtractor extractor{0};
    SevenZipDiskImageMounter mounter{paths, 0};
    FakeBundleSwap swap;
    InMemoryUserDefaults defaults;
    XattrQuarantineRemover quarantine;
    SystemFacts facts;
    BinaryDeltaPatcher delta{std::nullopt};
    UpdateSpace space;
    DownloadLedger ledger;
    FakeCaskArtifacts artifacts;
    RecordingUrlOpener urls;
};

} // namespace quillmoss::test

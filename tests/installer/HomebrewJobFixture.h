#pragma once

#include "BrewRunFixture.h"
#include "FakeCaskArtifacts.h"
#include "download/HelperProtocol.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "installer/HomebrewJob.h"
#include "installer/HomebrewServices.h"
#include "platform/SystemPaths.h"
#include "records/AppScanner.h"
#include "support/AppBundleBuilder.h"
#include "support/Await.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeKeptVersions.h"
#include "support/TestEnvironment.h"
#include "support/TestHelper.h"

#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace quillmoss::test {

// One cask update of "Example" (1.0, in the system root's Applications) as the Homebrew route
// hands it to the sequences, against the fake brew, with the backup store, the privileged
// helper's stand-in and the direct installer's part played by the test.
class HomebrewJobFixture : public BrewRunFixture
{
protected:
    HomebrewJobFixture()
        : paths(systemRoot())
        , coordinator(systemRoot() + QStringLiteral("/Applications/Quillmoss.app"), paths, helperInstaller)
        , helper(helperEndpoint())
    {
        coordinator.setEndpoint(helperEndpoint());
    }

    HelperConnection::Endpoint helperEndpoint() const
    {
        HelperConnection::Endpoint endpoint = HelperProtocol::endpoint(paths);
        // The stand-in runs as whoever runs the tests; the app's own default is root.
        endpoint.uid = ::getuid();
        return endpoint;
    }

    // The helper installed as the app carries it, and running.
    bool startHelper()
    {
        return TestHelper::copyTool(coordinator.bundledHelper()) && TestHelper::copyTool(coordinator.installedHelper())
               && helper.start();
    }

    HomebrewJob job(const QString &token = QStringLiteral("example"))
    {
        HomebrewJob job;
        job.brewPath = brew.path();
        job.token = token;
        job.bundleID = QStringLiteral("com.example.Example");
        job.appURL = QUrl::fromLocalFile(app);
        job.appDirectory = QFileInfo(app).path();
        job.expectedBytes = 1200;
        job.run.progress = [this](qint64 received, qint64 total) { progress.append({received, total}); };
        job.run.stage = [this](UpdateStage stage) { stages.append(stage); };
        job.options.appName = QStringLiteral("Example");
        return job;
    }

    HomebrewServices services() { return {clock, scanner, kept, coordinator, artifacts}; }

    // The kind of an InstallError outcome.
    template <typename T>
    static std::optional<InstallError> installError(const Result<T, UpdateFailure> &result)
    {
        if (result)
            return std::nullopt;
        const auto *error = std::get_if<InstallError>(&result.error());
        return error ? std::optional(*error) : std::nullopt;
    }
    template <typename T>
    static QString describe(const Result<T, UpdateFailure> &result)
    {
        return result ? QStringLiteral("success") : localizedDescription(result.error(), QLocale(QLocale::English));
    }

    QStringList upgrade() const
    {
        return {QStringLiteral("upgrade"),
                QStringLiteral("--cask"),
                QStringLiteral("--greedy"),
                QStringLiteral("--appdir"),
                folder(),
                QStringLiteral("example")};
    }
    QStringList install() const
    {
        return {QStringLiteral("install"), QStringLiteral("--cask"), QStringLiteral("--appdir"), folder(),
                QStringLiteral("example")};
    }
    QStringList reinstall() const
    {
        return {QStringLiteral("reinstall"),
                QStringLiteral("--cask"),
                QStringLiteral("--force"),
                QStringLiteral("--appdir"),
                folder(),
                QStringLiteral("example")};
    }
    QStringList forcedInstall() const
    {
        return {QStringLiteral("install"),
                QStringLiteral("--cask"),
                QStringLiteral("--force"),
                QStringLiteral("--appdir"),
                folder(),
                QStringLiteral("example")};
    }
    static QStringList fetch()
    {
        return {QStringLiteral("fetch"), QStringLiteral("--cask"), QStringLiteral("example")};
    }
    static QStringList forcedFetch()
    {
        return {QStringLiteral("fetch"), QStringLiteral("--cask"), QStringLiteral("--force"),
                QStringLiteral("example")};
    }
    static QStringList cacheLookup()
    {
        return {QStringLiteral("--cache"), QStringLiteral("--cask"), QStringLiteral("example")};
    }
    static QStringList info()
    {
        return {QStringLiteral("info"), QStringLiteral("--cask"), QStringLiteral("--json=v2"),
                QStringLiteral("example")};
    }
    QString folder() const { return QFileInfo(app).path(); }

    const QString app = AppBundleBuilder(QStringLiteral("Example"))
                            .identifier(QStringLiteral("com.example.Example"))
                            .shortVersion(QStringLiteral("1.0"))
                            .build(systemRoot() + QStringLiteral("/Applications"));
    SystemPaths paths;
    AppScanner::Scanner scanner{SystemPaths(systemRoot()), testHome(), {}};
    FakeKeptVersions kept{testRoot() + QStringLiteral("/kept")};
    FakeHelperInstaller helperInstaller;
    PrivilegedHelperCoordinator coordinator;
    TestHelper helper;
    FakeCaskArtifacts artifacts;
    QList<std::pair<qint64, qint64>> progress;
    QList<UpdateStage> stages;
};

} // namespace quillmoss::test

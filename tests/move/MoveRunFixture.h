#pragma once

#include "MoveCenterFixture.h"

#include "app/InstallerKit.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"
#include "platform/Platform.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/CodeSigner.h"
#include "support/FakeTrash.h"
#include "support/InMemoryUserDefaults.h"
#include "support/LoopbackHttpsServer.h"

#include <QDir>

#include <memory>
#include <optional>

namespace quillmoss::test {

// A move center that installs for real: the app's installer kit over the test's system root,
// the feed session trusting the loopback server, the stand-in brew and a Trash of the test's.
class MoveRunTest : public MoveCenterTest
{
protected:
    void SetUp() override
    {
        MoveCenterTest::SetUp();
        platform.defaults = std::make_unique<InMemoryUserDefaults>();
        kit.emplace(platform, InstallerKit::Mac{.home = testHome(),
                                                .programBundle = testRoot() + QStringLiteral("/program/Quillmoss.app"),
                                                .extraAuthorities = {LoopbackHttpsServer::authority()}});
        center.setInstallParts({kit->routes().direct, session, trash});
        ASSERT_TRUE(QDir().mkpath(applications()));
    }

    QString homeApplications() const { return testHome() + QStringLiteral("/Applications"); }

    // A bundle `name`.app of `id` at version 1.0 built apart from the app folders, sealed by a
    // developer of `team` named `signer`; unsealed without a team.
    static QString builtApp(const QString &name, const QString &id, const std::optional<QString> &team = {},
                            const QString &signer = QStringLiteral("Example Maker"))
    {
        const QString folder = testRoot() + QStringLiteral("/built/") + id;
        const QString bundle = AppBundleBuilder(name)
                                   .identifier(id)
                                   .shortVersion(QStringLiteral("1.0"))
                                   .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                         AppBundleBuilder::MachArchitecture::Arm64})
                                   .build(folder);
        if (team) {
            const TrustStore trust(TrustStore::defaultFolder());
            const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, *team);
            const QString summary = QStringLiteral("Developer ID Application: %1 (%2)").arg(signer, *team);
            EXPECT_TRUE(key && CodeSigner::sign(bundle, {id, *team, summary, true}, trust, *key));
        }
        return bundle;
    }

    // `bundle` zipped and served at `path`.
    QUrl serveZipped(const QString &path, const QString &bundle)
    {
        const QString zip = testRoot() + QStringLiteral("/zips") + path;
        EXPECT_TRUE(
            ArchiveBuilder().tree(bundle, QFileInfo(bundle).fileName()).write(zip, ArchiveBuilder::Format::zip));
        server.route(path, LoopbackResponse(200, readFile(zip)));
        return server.url(path);
    }

    // Runs the import of the file presented and waits for its end, the rescan included.
    void runToEnd()
    {
        const size_t scans = checks.size();
        center.run();
        ASSERT_TRUE(eventually([&] { return center.isFinished() && checks.size() > scans && !model->scanning(); }));
        drainEvents();
    }

    // Installs one app outside any run.
    Result<void, MoveInstallError> install(const App &app)
    {
        auto answer = settleWithin(center.installApp(app), std::chrono::seconds(60));
        if (!answer)
            throw std::runtime_error("the install did not end");
        return std::move(*answer);
    }

    static QString text(const Result<void, MoveInstallError> &result)
    {
        return result ? QStringLiteral("installed")
                      : moveInstallErrorText(result.error(), QLocale(QLocale::English, QLocale::UnitedStates));
    }

    QList<QStringList> brewCalls() const { return managers.calls(QStringLiteral("brew")); }

    Platform platform = Platform::createDefault(SystemPaths(systemRoot()));
    std::optional<InstallerKit> kit;
    SystemFacts facts;
    NetworkHttpClient feedClient{{LoopbackHttpsServer::authority()}};
    FeedSession session{feedClient, facts};
    FakeTrash trash{testRoot() + QStringLiteral("/Trash")};
    LoopbackHttpsServer server;
};

} // namespace quillmoss::test

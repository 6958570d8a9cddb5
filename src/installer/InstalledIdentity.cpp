#include "installer/InstalledIdentity.h"

#include "core/Async.h"
#include "download/DownloadLog.h"
#include "download/KeptVersions.h"
#include "platform/SigningFacts.h"
#include "records/AppScanner.h"

namespace quillmoss::InstalledIdentity {

namespace {

// What stands at the app's path now, as far as the identity check asks.
struct FoundApp {
    QString bundleIdentifier;
    QString name;
    std::optional<QString> team;
    std::optional<QString> signer;
};

} // namespace

QCoro::Task<Result<void, SparkleInstall::Failure>> verify(const AppScanner::Scanner &scanner, KeptVersions &kept,
                                                          QUrl app, QString bundleIdentifier,
                                                          std::optional<QString> previousTeam,
                                                          std::optional<QUrl> keptArchive)
{
    const AppScanner::Scanner *reader = &scanner;
    auto readWork = [reader, app] {
        FoundApp found;
        if (const std::optional<InstalledApp> read = reader->readApp(app, true)) {
            found.bundleIdentifier = read->bundleIdentifier;
            found.name = read->name;
        }
        found.team = SigningFacts::teamIdentifier(app);
        found.signer = SigningFacts::signerName(app);
        return found;
    };
    const FoundApp found = co_await runOffMain(std::move(readWork));

    std::optional<SparkleInstall::Failure> failure;
    if (!found.bundleIdentifier.isEmpty()
        && found.bundleIdentifier.compare(bundleIdentifier, Qt::CaseInsensitive) != 0) {
        if (previousTeam && found.team == previousTeam)
            failure = SparkleInstall::Failure::renamedApp(found.name);
        else
            failure = SparkleInstall::Failure::differentApp(found.name);
    } else if (previousTeam && found.team != previousTeam) {
        failure = SparkleInstall::Failure::teamMismatch(SigningFacts::developerLabel(found.signer, found.team));
    }
    if (!failure)
        co_return {};

    qCCritical(lcInstaller).noquote()
        << QStringLiteral("Installer put a different app or developer at %1; restoring the previous copy")
               .arg(app.toLocalFile());
    if (keptArchive) {
        QUrl archive = *keptArchive;
        QUrl target = app;
        // The kept copy is the app that was updated, whatever now stands at its path.
        QString keptID = bundleIdentifier;
        // Whether or not the copy came back, the install failed for the reason found.
        const bool restored =
            co_await kept.restoreAppFromArchive(std::move(archive), std::move(target), std::move(keptID));
        Q_UNUSED(restored)
    }
    co_return fail(*failure);
}

} // namespace quillmoss::InstalledIdentity

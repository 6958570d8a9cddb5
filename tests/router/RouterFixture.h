#pragma once

#include "DirectInstallFixture.h"
#include "FakeCaskArtifacts.h"
#include "installer/InstallRoutes.h"
#include "installer/UpdateRouter.h"
#include "records/AppRecord.h"
#include "support/FakeBrew.h"
#include "support/FakeClock.h"
#include "support/FakeDesktop.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace quillmoss::test {

// The update router over the direct install's world (the sealed "Example" 1.0, the loopback
// server, the real backup store and the test helper), with a fake brew, the cask artifacts
// played by the test and a recorder of the pages opened.
class RouterFixture : public DirectInstallFixture
{
protected:
    using Answer = Result<std::optional<InstalledApp>, UpdateFailure>;

    void SetUp() override;

    InstallRoutes routes();
    AppRecord record(std::optional<AvailableUpdate> update) const
    {
        AppRecord row;
        row.app = app;
        row.update = std::move(update);
        return row;
    }
    // Runs the install to its end.
    Answer run(const AppRecord &record, bool allowTakeOver = false, std::shared_ptr<AskpassSession> askpass = {});
    // "nothing", "installed <version>" or the failure's English text.
    static QString text(const Answer &answer);
    // The English text of a failure the router may answer.
    static QString text(const UpdateFailure &failure);

    // An update to `version` served as `format` ("zip", "dmg") at `path` of the loopback server,
    // signed for the app.
    AvailableUpdate servedUpdate(const QString &path, const QString &format,
                                 const QString &version = QStringLiteral("2.0"));

    // The brew commands the fake brew was asked to run, without the queries about the cask.
    QList<QStringList> brewCommands() const;

    // Asks for the routes as each install starts, so a test may change them between runs.
    UpdateRouter router{[this] { return routes(); }};
    // The brew runs' and the quit's clock: never moved on, so no watcher of theirs fires.
    FakeClock routeClock{QDateTime::currentDateTimeUtc()};
    // The clock the routes quit apps and run brew on; a test that quits a running app needs
    // one that moves on by itself.
    Clock *processClock = &routeClock;
    FakeBrew brew;
    FakeCaskArtifacts artifacts;
    RecordingUrlOpener urls;
    QString userName;
    QList<UpdateStage> reported;
    // Whether the app's space was still reserved each time the install reported a stage.
    QList<bool> reservedAtStage;
};

} // namespace quillmoss::test

#pragma once

#include "download/SparkleInstallRunningApps.h"
#include "download/UpdateVerification.h"
#include "history/HistoryEntry.h"
#include "platform/SystemPaths.h"
#include "records/AppRecord.h"
#include "rollback/DataRestorer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class AppDataBackups;
class Clock;
class HistoryStore;
class QuillmossModel;
class RunningApps;
class WindowList;

namespace AppScanner {
class Scanner;
}

// Puts a kept copy of an app in place of the installed one, as a rollback and its undo both
// do: the app is quit first, the caller replaces it, and the change is recorded, the rollback
// hold set or lifted, the app opened again and the apps scanned before the user is told; a
// failure after the quit opens the app again and shows the error. Holds the steps a replacing
// and a reinstall share besides: putting kept data back, importing kept settings, reading the
// copy back and recording it. Made by the rollback centre; main thread.
class VersionRestore : public QObject
{
    Q_OBJECT
public:
    // What the runs read and record besides the store; set once by whoever made the centre.
    struct Parts {
        HistoryStore &history;
        // Reads a restored bundle back as an app.
        const AppScanner::Scanner &scanner;
        // For quitting the app first.
        const WindowList &windows;
        // The system root: "/Applications", the preferences tool and the policy assessment.
        SystemPaths paths;
    };

    // What a rollback, an undo or a reinstall put in place. `version` is the bundle's
    // displayVersion, or the kept copy's label when the bundle could not be read afterwards,
    // which also leaves `verification` absent.
    struct Restored {
        QString version;
        std::optional<UpdateVerification> verification;
        // The data was to be put back and its restore failed; it was left as it was.
        bool dataFailed = false;
        // Earlier data that stayed beside the restored data.
        QStringList leftInPlace;
        // A rollback's replaced version was filed as the forward copy, so it can be undone.
        bool replacedKept = false;
    };

    // One rollback or undo: what it does its own way within the run they share.
    struct Run {
        // Shown when the run fails after the quit, or when the copy cannot be read back.
        QString failureText;
        // The history entry's source and outcome.
        QString source;
        HistoryEntry::Outcome outcome;
        // Whether the app stays on the rollback hold afterwards.
        bool held = false;
        // Replaces the quit app, given the team that signed the copy it replaces; nothing when
        // that failed and nothing was changed.
        std::function<QCoro::Task<std::optional<Restored>>(std::optional<QString> previousTeam)> replace;
        // Logs what was put in place, before it is recorded.
        std::function<void(const Restored &)> report;
        // Tells the user, once the change stands and the copy was read back.
        std::function<void(const Restored &)> tell;
    };

    struct Services {
        RunningApps &runningApps;
        Clock &clock;
        // Puts the data back, under the same guard as the backups.
        DataRestorer &restorer;
        // Whose folders kept data may go back into.
        const AppDataBackups &data;
    };

    VersionRestore(QuillmossModel &model, Services services, QObject *parent = nullptr);

    void setParts(Parts parts);
    // Nothing until the parts are set; the centre starts no run before.
    const std::optional<Parts> &parts() const { return m_parts; }

    // The whole run over the app `installed`, shown as `name`, ended with the model's rollback
    // job cleared. The history notes its version as the one replaced.
    QCoro::Task<void> run(AppRecord installed, QString name, Run run);

    // Puts the data of `folder` back over that of the app at `app`, under the restore journal;
    // nothing when the folder holds no complete snapshot to put back. A snapshot of another app,
    // or one naming a folder that is not the app's own, is refused as an unexpected path.
    QCoro::Task<std::optional<DataRestorer::RestoreResult>> restoreKeptData(QString folder, QString bundleID, QUrl app,
                                                                            std::optional<QString> asides, bool moving);
    // Imports the settings kept in `folder` into the app's preferences domain.
    QCoro::Task<void> importSettings(QString bundleID, QString folder);
    // `result` with the version and verification of the copy now at `app`, or with `label` as
    // its version when the copy cannot be read as an app.
    QCoro::Task<Restored> readBack(Restored result, QUrl app, QString bundleID, std::optional<QString> previousTeam,
                                   QString label);
    // Removes the version staged before a replacing that then failed, off the main thread.
    static QCoro::Task<void> discardStaged(std::optional<QString> staged);
    // The history entry of a rollback, an undo or a reinstall of the app at `app`, noting data
    // that could not be put back or earlier data left beside it.
    void record(const QString &bundleID, const QString &name, const QString &from, const Restored &restored,
                const QUrl &app, const QString &source, const HistoryEntry::Outcome &outcome);

private:
    // What a run needs to know of the app before replacing it.
    struct QuitApp {
        bool wasRunning = false;
        std::optional<QString> previousTeam;
    };
    // Reads the installed copy's team and quits the app; nothing when this went or the app did
    // not quit, which then leaves the quit's text (else `failureText`) as the error.
    QCoro::Task<std::optional<QuitApp>> quitApp(QUrl app, QString name, QString failureText);
    // The quit failure's own text, else `fallback`.
    QString quitFailureText(const SparkleInstall::QuitError &error, const QString &fallback) const;
    // A run that failed after the app quit: it is opened again and the error shown.
    void abandon(const QUrl &app, bool wasRunning, const QString &error);
    void setHeld(const QString &bundleID, bool held);

    QuillmossModel &m_model;
    RunningApps &m_runningApps;
    Clock &m_clock;
    DataRestorer &m_restorer;
    const AppDataBackups &m_data;
    std::optional<Parts> m_parts;
};

} // namespace quillmoss

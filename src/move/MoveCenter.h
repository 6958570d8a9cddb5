#pragma once

#include "core/ObservedProperty.h"
#include "core/Result.h"
#include "core/Timestamp.h"
#include "history/HistoryEntry.h"
#include "move/MoveFile.h"
#include "move/MoveInstallError.h"
#include "move/MoveInstallParts.h"
#include "move/MoveToolNames.h"
#include "move/MoveToolTimeouts.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "tools/ToolCenter.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class CaskIndexLoader;
class Clock;
class FileChooser;
class FileViewer;
class HistoryStore;
class QuillmossModel;
class SourcesList;
class UserDefaults;

// The move to a new Mac: the file under review on this Mac, the user's choices for its import
// and the progress of that import, and whether an export is gathering. One lives on the main
// thread for the program's life; the app makes it and hands it to the views.
//
// Observed fields follow the model's rule: an assignment signals only when the value differs.
//
// The command-line tool steps keep no state: they run through the tool center's shell, so one
// login-shell reading serves every tool run, and they never fail their caller.
class MoveCenter : public QObject
{
    Q_OBJECT
public:
    using RunContext = ToolCenter::RunContext;

    // Where one app of an import, or its tools step, stands.
    struct ItemState {
        enum class Kind { failed, waiting, installing, installed };
        Kind kind = Kind::waiting;
        // Why it failed, in the user's language.
        QString failure = {};

        static ItemState failed(QString text) { return {Kind::failed, std::move(text)}; }
        bool isFinished() const { return kind == Kind::installed || kind == Kind::failed; }
        bool operator==(const ItemState &) const = default;
    };

    struct Progress {
        int finished = 0;
        int total = 0;
        bool operator==(const Progress &) const = default;
    };

    using OptionalMoveFile = std::optional<MoveFile>;
    using Tools = MoveFile::Tools;
    using RefusedTools = QList<MoveToolNames::Refused>;
    using IdSet = QSet<QString>;
    // By the app's bundle id as the file writes it.
    using ItemStates = QMap<QString, ItemState>;

    // Draws the icon of the bundle at a path as PNG bytes, 128 × 128 RGBA; empty when it cannot.
    using IconRenderer = std::function<QByteArray(const QString &bundlePath)>;

    // What a center works with. Everything referred to, the shell of `tools` included, must
    // outlive the center.
    struct Services {
        FileChooser &chooser;
        FileViewer &viewer;
        HistoryStore &history;
        const Clock &clock;
        // The program's own settings.
        UserDefaults &defaults;
        // The update check's catalogues, loaded again only when their copies are stale.
        const CaskIndexLoader &caskLoader;
        SourcesList &sources;
        SystemFacts facts;
        // The Mac's fixed folders (/Applications, where brew lives) under the system root.
        SystemPaths paths;
        QString homeFolder;
        RunContext tools;
        MoveToolTimeouts toolTimeouts = {};
    };

    explicit MoveCenter(Services services, QObject *parent = nullptr);

    // The running model; none while the program has none.
    void setModel(QPointer<QuillmossModel> model);
    // Brings the main window forward; unset, presenting a file only marks it presented.
    void setShowSheet(std::function<void()> showSheet);

    QUILLMOSS_COMPARED(OptionalMoveFile, pending, setPending)
    QUILLMOSS_COMPARED(bool, isPresented, setIsPresented)
    // The file's tools this Mac lacks, per manager; never one of refusedTools.
    QUILLMOSS_COMPARED(Tools, missingTools, setMissingTools)
    // The file's tools that are no package names, or from taps this Mac lacks: never installed.
    // Judged by the tools check, with missingTools.
    QUILLMOSS_COMPARED(RefusedTools, refusedTools, setRefusedTools)
    QUILLMOSS_COMPARED(bool, isCheckingTools, setIsCheckingTools)
    // Bundle ids as the file writes them.
    QUILLMOSS_COMPARED(IdSet, selected, setSelected)
    QUILLMOSS_COMPARED(bool, includeTools, setIncludeTools)
    QUILLMOSS_COMPARED(bool, includeSettings, setIncludeSettings)
    QUILLMOSS_COMPARED(ItemStates, states, setStates)
    QUILLMOSS_COMPARED(ItemState, toolsState, setToolsState)
    QUILLMOSS_COMPARED(bool, isRunning, setIsRunning)
    QUILLMOSS_COMPARED(bool, isFinished, setIsFinished)
    QUILLMOSS_COMPARED(bool, isExporting, setIsExporting)
    // Lower-cased bundle ids of the apps already on this Mac.
    QUILLMOSS_COMPARED(IdSet, installedIDs, setInstalledIDs)
    QUILLMOSS_COMPARED(bool, hasHomebrew, setHasHomebrew)

    // Both follow `states`; the tools step is not counted.
    Q_PROPERTY(Progress progress READ progress NOTIFY statesChanged)
    Q_PROPERTY(int failedCount READ failedCount NOTIFY statesChanged)

public:
    Progress progress() const;
    int failedCount() const;

    // Asks the user for a move file and presents it. A cancelled panel or an unreadable file
    // changes nothing; a file that is not a move file shows the model's error notice.
    QCoro::Task<void> chooseFile();
    // Opens the import of `file`, unless an import runs: then only that one is shown again.
    void present(const MoveFile &file);
    // Computes the tools of `file` this Mac lacks and those it refuses. Only the check of the
    // file presented last writes its answer.
    QCoro::Task<void> checkMissingTools(MoveFile file);
    // The import sheet went away: a running import keeps its file, to be shown again.
    void dismiss();
    // Drops the file under review unless an import runs.
    void close();
    // Lower-cased ids of the file's apps found in /Applications or ~/Applications by their
    // file names, of the model's apps still on disk, and of the file's apps sharing a cask
    // token with one of those.
    IdSet installedAppIDs(const MoveFile &file) const;

    // Writes down this Mac's apps, tools and settings and saves them (below). Does nothing
    // without a model or while an export gathers.
    QCoro::Task<void> exportMoveFile();
    // Asks where to save `file`, writes it with a Brewfile beside it when Homebrew has
    // anything to install, records the export and shows the file. A cancelled panel or a
    // file that cannot be written leaves no trace.
    QCoro::Task<void> saveMoveFile(MoveFile file);
    // "Quillmoss apps <UTC day>.quillmoss".
    static QString defaultFileName(Timestamp createdAt);
    // The chosen path with the move file's ending added when the user left it off.
    static QString moveFilePath(const QString &chosen);
    // The Brewfile beside a move file: its name with the last ending replaced.
    static QString brewfilePath(const QString &moveFilePath);

    // How many bundles an export reads at once: one per core, less one kept for the window.
    static int bundleReaderCount();

    // The program's renderer draws the icons; without one (no GUI) there are none. Any thread.
    static void setIconRenderer(IconRenderer renderer);
    static std::optional<QByteArray> appIconPNG(const QString &bundlePath);

    // What this Mac has installed through Homebrew (found only where Homebrew installs
    // itself), npm, pnpm and uv, asked one after another. A manager that is missing, does
    // not answer in time or prints what cannot be read lists nothing.
    static QCoro::Task<MoveFile::Tools> toolInventory(RunContext context, MoveToolTimeouts timeouts = {});
    // The global packages `tool` (npm or pnpm) lists when run with `arguments`.
    static QCoro::Task<QStringList> globalPackages(RunContext context, QString tool, QStringList arguments,
                                                   QString searchPath, MoveToolTimeouts timeouts = {});
    // Installs the tools one command per manager and batch of names (one per tool for uv), in
    // the order brew, npm, pnpm, uv, each also after an earlier one failed. True when every command that ran
    // exited with 0 and no name had to be left out (MoveToolNames); a manager that is missing
    // is skipped.
    static QCoro::Task<bool> installTools(RunContext context, QStringList homebrew, QStringList npm, QStringList pnpm,
                                          QStringList uv, MoveToolTimeouts timeouts = {});

    // The import run and installing one app.
    // What the import installs with; until it is handed over, an app that needs the installer
    // or a feed fails as a download that did not finish.
    void setInstallParts(MoveInstallParts parts);
    // Starts the import of the file under review, unless there is none or one runs: the
    // selected apps this program can fetch, one after another, then the missing tools, then
    // the file's settings; then the history, a rescan and, when the sheet is hidden and no app
    // failed, the completion notice and the end of the import. Returns at once.
    void run();
    // Puts one app of a move file onto this Mac through Homebrew, its own feed or its cask's
    // download, whichever comes first of those it has.
    QCoro::Task<Result<void, MoveInstallError>> installApp(MoveFile::App app);
    // The bundle named `fileName` in /Applications, else in ~/Applications; nothing when
    // neither holds it or the name is not one bundle's.
    std::optional<QUrl> installedAppURL(const QString &fileName) const;

private:
    static QCoro::Task<QStringList> brewFormulae(RunContext context, QString searchPath, MoveToolTimeouts timeouts);
    static QCoro::Task<QStringList> uvTools(RunContext context, QString searchPath, MoveToolTimeouts timeouts);
    // The taps `brew tap` lists, asked only when one of `formulae` names a tap; none when brew
    // is missing or does not answer.
    static QCoro::Task<QStringList> homebrewTaps(RunContext context, QStringList formulae, QString searchPath,
                                                 MoveToolTimeouts timeouts);
    // One install command; true when it exited with 0.
    static QCoro::Task<bool> runInstall(RunContext context, QString executable, QStringList arguments,
                                        QString searchPath, ToolShell::Environment environment, double timeout);
    static QCoro::Task<bool> installPackages(RunContext context, ToolManagerID manager, QStringList names,
                                             QString searchPath, MoveToolTimeouts timeouts);
    static QCoro::Task<bool> installUvTools(RunContext context, QStringList names, QString searchPath,
                                            MoveToolTimeouts timeouts);

    HistoryEntry exportEntry(qsizetype apps) const;
    // The document of the model's records; nothing when the model went away meanwhile.
    QCoro::Task<std::optional<MoveFile>> gatherMoveFile(QPointer<QuillmossModel> model);

    FileChooser &m_chooser;
    FileViewer &m_viewer;
    HistoryStore &m_history;
    const Clock &m_clock;
    UserDefaults &m_defaults;
    const CaskIndexLoader &m_caskLoader;
    SourcesList &m_sources;
    SystemFacts m_facts;
    SystemPaths m_paths;
    QString m_homeFolder;
    RunContext m_tools;
    MoveToolTimeouts m_toolTimeouts;
    QPointer<QuillmossModel> m_model;
    std::function<void()> m_showSheet;
    // Counts presented files, so a check of an earlier one lands nowhere.
    quint64 m_generation = 0;
    // The presented file whose tools check was started last.
    quint64 m_checkedGeneration = 0;
    // Reads seals and draws icons, bundleReaderCount() bundles at a time.
    QThreadPool m_bundlePool;

    // The import run and installing one app.
    QList<MoveFile::App> runList(const MoveFile &file) const;
    QCoro::Task<void> importRun(MoveFile file, QList<MoveFile::App> apps);
    void setItemState(const QString &bundleID, ItemState state);
    QLocale appLocale() const;
    HistoryEntry installedEntry(const MoveFile::App &app, const QUrl &bundle, const QString &shortVersion) const;
    HistoryEntry importEntry(const QList<MoveFile::App> &apps) const;
    QCoro::Task<Result<void, MoveInstallError>> installWithHomebrew(MoveFile::App app, QString brew, QString token);
    // Succeeds when the bundle Homebrew placed is signed by `team`; else it goes to the Trash.
    QCoro::Task<Result<void, MoveInstallError>> checkHomebrewTeam(QUrl bundle, QString team);
    QCoro::Task<Result<void, MoveInstallError>> installFromFeed(MoveFile::App app, QUrl feed);
    QCoro::Task<Result<void, MoveInstallError>> installCaskDownload(MoveFile::App app, QString token);
    QCoro::Task<Result<void, MoveInstallError>> installDownload(MoveFile::App app, QUrl url);
    std::optional<MoveInstallParts> m_install;
};

} // namespace quillmoss

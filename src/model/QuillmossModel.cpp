#include "model/QuillmossModel.h"

#include "history/HistoryStore.h"
#include "model/ModelLog.h"
#include "platform/SettingForms.h"
#include "platform/UserDefaults.h"
#include "records/AppScanner.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "core/Clock.h"

namespace quillmoss {

namespace {
QPointer<QuillmossModel> &currentModel()
{
    static QPointer<QuillmossModel> model;
    return model;
}

// A week of use before the program asks to share update results.
constexpr qint64 askToShareAfterSeconds = 604800;
} // namespace

QuillmossModel::QuillmossModel(ModelEnvironment environment, ModelServices services, QObject *parent)
    : QObject(parent)
    , m_defaults(environment.defaults)
    , m_clock(environment.clock)
    , m_history(environment.history)
    , m_loginItem(environment.loginItem)
    , m_urlOpener(environment.urlOpener)
    , m_globalDefaults(environment.globalDefaults)
    , m_scanCache(environment.scanCache)
    , m_scanner(environment.scanner)
    , m_notifier(environment.notifier)
    , m_notificationHandler(environment.notificationHandler)
    , m_installConditions(environment.installConditions)
    , m_runningApps(environment.runningApps)
    , m_activation(environment.activation)
    , m_checker(std::move(environment.checker))
    , m_runCheck(std::move(environment.runCheck))
    , m_services(std::move(services))
{
    // First, so that nothing the start-up changes can leave a list worked out before it.
    connectAnswers();
    m_phase = Phase::firstScan;
    readEarlySettings();
    m_scheduler =
        std::make_unique<ScanScheduler>(environment.activities, QStringLiteral("com.tidalsparrow.quillmoss.scan"));
    loadMemories();
    readSettings();
    forgetAcknowledgedVersions();
    showLastScan();
    connectOutsideEvents();
    recoverRestoreIfIdle();
    m_launchCleanup = TaskHandle::start([sweep = m_services.sweepInstallLeftovers, folders = knownAppFolders(),
                                         prune = m_services.pruneBackupStore](CancelToken cancel) -> QCoro::Task<void> {
        co_await sweep(folders);
        // A model that went away in the meantime took the store with it.
        if (!cancel.stop_requested())
            co_await prune();
    });

    currentModel() = this;
}

QuillmossModel::~QuillmossModel()
{
    m_launchCleanup.cancel();
}

QStringList QuillmossModel::knownAppFolders() const
{
    QStringList folders = m_scanner.rootFolders();
    for (const AppRecord &record : m_recordsByID)
        folders.append(QFileInfo(record.app.path.toLocalFile()).absolutePath());
    folders.removeDuplicates();
    return folders;
}

void QuillmossModel::forgetAcknowledgedVersions()
{
    const QString key = QStringLiteral("acknowledgedUpdateVersions");
    if (!m_defaults.remove(key))
        SettingForms::reportUnsaved(m_defaults, key);
}

QuillmossModel *QuillmossModel::current()
{
    return currentModel().data();
}

const QLoggingCategory &QuillmossModel::logger() const
{
    return lcModel();
}

bool QuillmossModel::isSkipped(const AppRecord &record) const
{
    if (!record.update)
        return false;
    const auto skipped = m_skippedVersions.constFind(record.id());
    if (skipped == m_skippedVersions.constEnd())
        return false;
    if (skipped->contains(u'|'))
        return *skipped == record.releaseKey();
    return *skipped == record.update->shortVersion;
}

// Asked many times over for each change (every count and button reads it), and each record's
// Setapp test reads the disk: worked out once per change of what it depends on.
QuillmossModel::Records QuillmossModel::pendingUpdates() const
{
    if (m_pendingUpdates)
        return *m_pendingUpdates;
    Records pending;
    for (const AppRecord &record : m_records) {
        if (record.update && !record.app.isSetappManaged() && !m_updatedIDs.contains(record.id())
            && !m_ignoredIDs.contains(record.id()) && !isSkipped(record))
            pending.append(record);
    }
    m_pendingUpdates = pending;
    return pending;
}

bool QuillmossModel::hasAppStoreOnlyUpdates() const
{
    const Records pending = pendingUpdates();
    return std::any_of(pending.cbegin(), pending.cend(), [](const AppRecord &record) {
        return record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp();
    });
}

bool QuillmossModel::isBusy() const
{
    return std::any_of(m_jobs.cbegin(), m_jobs.cend(),
                       [](const UpdateJob &job) { return job.state != LoaderCellState::installed; });
}

void QuillmossModel::cancelAllUpdates()
{
    QStringList ids;
    for (const UpdateJob &job : m_jobs)
        ids.append(job.id);
    for (const QString &id : ids) {
        if (m_services.canCancel(id))
            m_services.cancelUpdate(id);
    }
}

bool QuillmossModel::shouldAskToShareResults() const
{
    if (m_resultSharingAsked || m_shareUpdateResults || isBusy())
        return false;
    const QList<HistoryEntry> &entries = m_history.entries();
    const auto updates = std::count_if(entries.cbegin(), entries.cend(), [](const HistoryEntry &entry) {
        return std::holds_alternative<HistoryEntry::Outcome::Updated>(entry.outcome.value);
    });
    if (updates <= 4)
        return false;
    const QDateTime now = m_clock.now();
    const QDateTime firstUse = m_defaults.dateValue(QStringLiteral("firstUseDate")).value_or(now);
    return firstUse.secsTo(now) >= askToShareAfterSeconds;
}

} // namespace quillmoss

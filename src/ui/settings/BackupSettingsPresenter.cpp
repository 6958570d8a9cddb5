/*
 * Feeds the Backups settings from the model and the backup store, and passes the user's choices
 * back to them. Most getters read the current value at each call, so the constructor's connections
 * matter: they turn model and store signals into the presenter's own, which tell the view to read
 * again. What is kept here is the store's summary, the number of the latest listing and the two
 * flags for the review and the app choice. The summary is made on a pool thread by listStore(), at
 * construction and after each store revision.
 */
#include "ui/settings/BackupSettingsPresenter.h"

#include "backups/BackupState.h"
#include "backups/RollbackStore.h"
#include "platform/PrivateSize.h"
#include "platform/VolumeInfo.h"
#include "records/ByteCountText.h"
#include "ui/settings/BackupMenuValues.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace quillmoss {

namespace {

// Texts passed here are marked with QT_TRANSLATE_NOOP under the same "Quillmoss" context, so that
// the translation tools collect them and this lookup finds them.
QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

// The size past which the oldest data backups go first.
constexpr qint64 dataBackupCap = 20'000'000'000;

} // namespace

BackupSettingsPresenter::BackupSettingsPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Taken from m_services, because `services` has been moved from by now.
    QuillmossModel &model = m_services.model;
    connect(&model, &QuillmossModel::quitChoicesChanged, this, &BackupSettingsPresenter::answersChanged);
    for (const auto signal : {&QuillmossModel::rollbackDaysChanged, &QuillmossModel::rollbackKeepChanged})
        connect(&model, signal, this, &BackupSettingsPresenter::rollbackChanged);
    for (const auto signal :
         {&QuillmossModel::dataBackupAllChanged, &QuillmossModel::dataBackupIDsChanged, &QuillmossModel::recordsChanged,
          &QuillmossModel::dataSnapshotScheduleChanged, &QuillmossModel::dataRetentionChanged}) {
        connect(&model, signal, this, &BackupSettingsPresenter::dataChanged);
    }
    // "Open Backups" also follows the apps whose data is backed up.
    for (const auto signal : {&QuillmossModel::dataBackupAllChanged, &QuillmossModel::dataBackupIDsChanged,
                              &QuillmossModel::dataBackupExcludedIDsChanged, &QuillmossModel::recordsChanged,
                              &QuillmossModel::keepPreviousVersionChanged}) {
        connect(&model, signal, this, &BackupSettingsPresenter::summaryChanged);
    }
    // A move changes the note and whether "use this Mac" shows, as both depend on moving().
    connect(&model, &QuillmossModel::backupMoveChanged, this, &BackupSettingsPresenter::locationChanged);
    // A new revision can change both where the backups are and what they hold, so the location is
    // announced at once and the summary follows when its listing ends.
    connect(&m_services.state, &BackupState::revisionChanged, this, [this] {
        Q_EMIT locationChanged();
        listStore();
    });
    listStore();
}

QuillmossModel *BackupSettingsPresenter::modelObject() const
{
    return &m_services.model;
}

bool BackupSettingsPresenter::showsAnswers() const
{
    return !m_services.model.quitChoices().isEmpty();
}

QString BackupSettingsPresenter::answersText() const
{
    // The count picks the plural form and also replaces %n.
    return QCoreApplication::translate("Quillmoss", "Answers kept for %n apps", nullptr,
                                       int(m_services.model.quitChoices().size()));
}

void BackupSettingsPresenter::forgetAnswers()
{
    // With no choices left, showsAnswers() turns false.
    m_services.model.setQuitChoices({});
}

QString BackupSettingsPresenter::rollbackWindow() const
{
    return BackupMenuValues::rollbackWindow(m_services.model.rollbackDays());
}

void BackupSettingsPresenter::chooseRollbackWindow(const QString &raw)
{
    // A raw text that names no entry changes nothing; the other choose methods treat unknown input
    // the same way.
    if (const std::optional<int> days = BackupMenuValues::daysOf(raw))
        m_services.model.setRollbackDays(*days);
}

int BackupSettingsPresenter::keptVersions() const
{
    return BackupMenuValues::keptVersions(m_services.model.rollbackKeep());
}

void BackupSettingsPresenter::chooseKeptVersions(int count)
{
    // The model trims the store when the count goes down.
    if (const std::optional<int> keep = BackupMenuValues::keepOf(count))
        m_services.model.setRollbackKeep(*keep);
}

QString BackupSettingsPresenter::dataScope() const
{
    return m_services.model.dataBackupAll() ? QStringLiteral("all") : QStringLiteral("chosen");
}

// "chosen" is stored at once, while "all" just raises the review flag, so dataScope() still
// answers "chosen" afterwards. Picking "all" when it is already set does nothing.
void BackupSettingsPresenter::chooseDataScope(const QString &scope)
{
    if (scope == u"chosen") {
        m_services.model.setDataBackupAll(false);
    } else if (scope == u"all" && !m_services.model.dataBackupAll()) {
        // Every app's data only once the user has seen the sizes and said so.
        m_reviewing = true;
        // The model has not changed and sends no signal, so the view has to be told from here.
        Q_EMIT dataChanged();
    }
}

QString BackupSettingsPresenter::dataCaption() const
{
    const QuillmossModel &model = m_services.model;
    if (model.dataBackupAll())
        return localized(
            QT_TRANSLATE_NOOP("Quillmoss", "Every app Quillmoss updates, except ones you turn off in their details."));
    // The test is on the names, not the IDs, so a choice that yields no names also reads as "No
    // apps chosen yet."
    const QString names = BackupSettingsTexts::chosenNames(model, model.dataBackupIDs());
    if (!names.isEmpty())
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Chosen: %1")).arg(names);
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "No apps chosen yet."));
}

QString BackupSettingsPresenter::dataButtonTitle() const
{
    return m_services.model.dataBackupAll() ? localized(QT_TRANSLATE_NOOP("Quillmoss", "Show sizes…"))
                                            : localized(QT_TRANSLATE_NOOP("Quillmoss", "Choose apps…"));
}

// Opens the size review when every app is covered, else the app choice; endReview() closes either.
void BackupSettingsPresenter::pressDataButton()
{
    if (m_services.model.dataBackupAll())
        m_reviewing = true;
    else
        m_choosing = true;
    Q_EMIT dataChanged();
}

void BackupSettingsPresenter::endReview()
{
    // Both flags are cleared, so the caller need not know which one was raised.
    m_reviewing = false;
    m_choosing = false;
    Q_EMIT dataChanged();
}

QString BackupSettingsPresenter::schedule() const
{
    return rawValue(m_services.model.dataSnapshotSchedule());
}

void BackupSettingsPresenter::chooseSchedule(const QString &raw)
{
    if (const std::optional<DataBackup::Schedule> value = fromRawValue<DataBackup::Schedule>(raw))
        m_services.model.setDataSnapshotSchedule(*value);
}

QString BackupSettingsPresenter::scheduleInfo() const
{
    if (m_services.model.dataSnapshotSchedule() == DataBackup::Schedule::never)
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Only before updates, and when you choose Back up now."));
    return localized(QT_TRANSLATE_NOOP(
        "Quillmoss", "Copied while each app is closed, only when its data changed. The newest copy is always kept."));
}

QString BackupSettingsPresenter::retention() const
{
    return BackupMenuValues::retention(m_services.model.dataRetention());
}

void BackupSettingsPresenter::chooseRetention(const QString &raw)
{
    if (const std::optional<DataBackup::Retention> value = BackupMenuValues::retentionOf(raw))
        m_services.model.setDataRetention(*value);
}

QString BackupSettingsPresenter::retentionInfo() const
{
    // The size in the sentence comes from dataBackupCap, written in the app's locale.
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Older ones go first once all data backups pass %1."))
        .arg(fileByteCount(dataBackupCap, m_services.model.appLocale()));
}

QString BackupSettingsPresenter::summaryText() const
{
    return BackupSettingsTexts::summaryText(m_summary, m_services.model.appLocale());
}

bool BackupSettingsPresenter::showsOpenBackups() const
{
    // Either is enough: backups found by the last listing, or apps whose data could be backed up.
    // The callback may be unset, so it is tested before it is called.
    return m_summary.hasBackups || (m_services.dataBackupCandidates && !m_services.dataBackupCandidates().isEmpty());
}

// The focus is cleared and the page chosen before the sheet is shown, so it opens on Backups
// without an item focused earlier.
void BackupSettingsPresenter::openBackups()
{
    QuillmossModel &model = m_services.model;
    model.setBackupsFocusID(std::nullopt);
    if (model.pendingPage() != SheetTab::Backups)
        model.setPendingPage(SheetTab::Backups);
    model.showSheet();
}

QString BackupSettingsPresenter::locationText() const
{
    return BackupSettingsTexts::locationText(m_services.store.backupLocation());
}

QString BackupSettingsPresenter::rootPath() const
{
    return m_services.store.backupsRoot();
}

bool BackupSettingsPresenter::moving() const
{
    return m_services.model.backupMove().has_value();
}

bool BackupSettingsPresenter::showsUseThisMac() const
{
    return !moving() && m_services.store.backupLocation().has_value();
}

// The first case that applies wins: a running move, then no chosen location (no note), a missing
// drive, and last the free space. If the root or the volume's facts can't be had, the note stays
// empty.
QString BackupSettingsPresenter::noteText() const
{
    const QLocale locale = m_services.model.appLocale();
    if (const std::optional<ProgressPair> move = m_services.model.backupMove())
        return BackupSettingsTexts::movingText(*move, locale);
    const std::optional<QString> location = m_services.store.backupLocation();
    if (!location)
        return {};
    if (m_services.store.backupLocationMissing())
        return BackupSettingsTexts::missingDriveText(*location);
    const std::optional<QString> root = m_services.store.availableBackupsRoot();
    if (!root)
        return {};
    // Asks about the folder that holds the root: for /Volumes/Disk/Backups, path() gives
    // /Volumes/Disk.
    const std::optional<VolumeInfo::Facts> facts = m_services.volumes.facts(QFileInfo(*root).path());
    if (!facts)
        return {};
    return BackupSettingsTexts::freeSpaceText(facts->availableBytes, locale);
}

bool BackupSettingsPresenter::noteAlerts() const
{
    // During a move the note shows progress, so it must not look like an alert even if the drive
    // is missing.
    return !moving() && m_services.store.backupLocation() && m_services.store.backupLocationMissing();
}

void BackupSettingsPresenter::useThisMac()
{
    // Does nothing during a move, so a second change of location can't start on top of the first;
    // chooseLocation() has the same guard.
    if (m_services.useThisMac && !moving())
        m_services.useThisMac();
}

void BackupSettingsPresenter::chooseLocation()
{
    if (m_services.chooseLocation && !moving())
        m_services.chooseLocation();
}

void BackupSettingsPresenter::listStore()
{
    // The setting is read here, on the main thread; only the listing goes to the pool.
    const QString root = m_services.store.availableBackupsRoot().value_or(m_services.store.backupsRoot());
    // Numbers each listing so that a slow old one can't overwrite a newer result: if 5 ends before
    // 4, then 4 no longer equals m_listing and is dropped.
    const int listing = ++m_listing;
    auto *watcher = new QFutureWatcher<BackupSettingsTexts::Summary>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, listing] {
        // Comes before the early return, so the watcher of an outdated listing is freed too.
        watcher->deleteLater();
        if (listing != m_listing)
            return;
        m_summary = watcher->result();
        Q_EMIT summaryChanged();
    });
    // The watcher is connected before it gets the future, so a quick listing can't finish
    // unnoticed. The job captures the root and `sizes` but not `this`, as the presenter may be
    // destroyed while it runs.
    watcher->setFuture(
        QtConcurrent::run([root, sizes = m_services.sizes] { return BackupSettingsTexts::summarize(root, *sizes); }));
}

} // namespace quillmoss

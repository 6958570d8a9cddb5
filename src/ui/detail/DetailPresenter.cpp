/*
 * Backs the detail sheet of one app: it keeps the app's record and a context read from the model,
 * history and clock, and answers the sheet by handing both to the text functions. Changes in the
 * model or history lead to refresh, which rereads the context and emits changed; the tag and chip
 * lists follow that signal. Folder sizes and backups are read on worker threads and announced by
 * signals of their own. start() must run before the getters, which dereference m_services.
 */
#include "ui/detail/DetailPresenter.h"

#include "backups/AppDataBackups.h"
#include "backups/BackupState.h"
#include "backups/DataMeasure.h"
#include "backups/StorePath.h"
#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "model/SetappClient.h"
#include "records/ByteCountText.h"
#include "ui/detail/DetailFactChips.h"
#include "ui/detail/DetailHeaderTexts.h"
#include "ui/detail/DetailStatusLines.h"
#include "ui/detail/ReleaseNoteCache.h"

#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace quillmoss {

// Leaves m_services empty, so start() has to run later, once the pointers it builds the services
// from, such as m_window and m_model, are set.
DetailPresenter::DetailPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

// Takes finished services and starts at once; start() then skips building its own and keeps the
// given record.
DetailPresenter::DetailPresenter(AppRecord record, Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_record(std::move(record))
    , m_services(std::move(services))
{
    start();
}

void DetailPresenter::start()
{
    if (!m_services) {
        // The sheet is made for the detail open when it opens; it stays with that app.
        m_record = m_window->detail().value_or(AppRecord());
        // The closures below are stored and may run after the window or the queue is gone. A
        // QPointer turns null then, so closing does nothing and the wait note is absent.
        const QPointer<PageNavigator> window(m_window);
        const QPointer<UpdateQueue> queue(m_queue);
        ::quillmoss::BackupFacts *backups = m_backups;
        // Without a backups object the rollback, data location and root functions stay empty, so
        // their callers test each one before calling it.
        m_services.emplace(Services{
            .model = *m_model,
            .history = *m_history,
            .clock = *m_clock,
            .progress = *m_progress,
            .backupState = *m_backupState,
            .autoUpdateNote = [queue](const AppRecord &record) -> std::optional<QString> {
                return queue ? queue->autoUpdateNote(record) : std::nullopt;
            },
            .canRollBack = backups ? std::function<bool(const InstalledApp &)>(
                               [backups](const InstalledApp &app) { return backups->canRollBack(app); })
                                   : nullptr,
            .setappInstalled = [apps = m_apps] { return apps && isSetappInstalled(*apps); },
            .openSetapp =
                [apps = m_apps] {
                    if (apps)
                        quillmoss::openSetapp(*apps);
                },
            .dataLocations =
                backups ? std::function<QStringList(const QString &, const QString &)>(
                    [backups](const QString &path, const QString &id) { return backups->dataLocations(path, id); })
                        : nullptr,
            .backupsRoot = backups ? std::function<QString()>([backups] { return backups->backupsRoot(); }) : nullptr,
            .dismiss =
                [window] {
                    if (window)
                        window->closeDetail();
                }});
    }
    // Read before the rows are filled further down, because tags() and chips() work from
    // m_context.
    m_context = readContext();
    QuillmossModel &model = m_services->model;
    // The loop works because these signals share one signature; a signal with other parameters
    // would need its own connect.
    for (auto signal : {&QuillmossModel::ignoredIDsChanged, &QuillmossModel::skippedVersionsChanged,
                        &QuillmossModel::rollbackHeldIDsChanged, &QuillmossModel::keepPreviousVersionChanged,
                        &QuillmossModel::rollbackDaysChanged, &QuillmossModel::manualOnlyIDsChanged,
                        &QuillmossModel::autonomyChanged, &QuillmossModel::jobsChanged})
        connect(&model, signal, this, &DetailPresenter::refresh);
    connect(&m_services->history, &HistoryStore::entriesChanged, this, &DetailPresenter::refresh);
    // A new revision means that the store on disk may differ, so the backups are read again, not
    // just retold.
    connect(&m_services->backupState, &BackupState::revisionChanged, this, &DetailPresenter::loadDataBackups);
    // Notes are read off the main thread: the texts are told again once they are in.
    connect(&ReleaseNoteCache::shared(), &ReleaseNoteCache::converted, this, [this] {
        // The cache is shared, so the signal may concern another app's notes. The test limits the
        // refresh to a presenter that has notes but no lines yet.
        if (m_record.update && m_record.update->releaseNotesHTML && !m_context.releaseNoteLines)
            refresh();
    });
    // The lists follow every change the sheet tells.
    connect(this, &DetailPresenter::changed, this, [this] {
        m_tagModel.setRows(tags());
        m_chipModel.setRows(chips());
    });
    // The first rows are set by hand, since changed has not been emitted yet.
    m_tagModel.setRows(tags());
    m_chipModel.setRows(chips());
    loadDataFolders();
    loadDataBackups();
}

DetailPresenter::~DetailPresenter() = default;

void DetailPresenter::refresh()
{
    // The context must be replaced before the signal, as the listeners read their texts from it
    // straight away.
    m_context = readContext();
    emit changed();
}

DetailContext DetailPresenter::readContext() const
{
    const QuillmossModel &model = m_services->model;
    const QString &id = m_record.id();
    // An update's delta is preferred to its full download: with 12 MB and 90 MB the sheet says 12
    // MB. An update with neither size leaves the text empty and does not fall back to the size on
    // disk, which is told when no update is offered.
    const std::optional<qint64> bytes =
        m_record.update ? (m_record.update->deltaSize ? m_record.update->deltaSize : m_record.update->downloadSize)
                        : m_record.app.sizeOnDisk;
    const QLocale locale = model.appLocale();
    // The year is taken in the sheet's zone, because around New Year it can differ from the year
    // in UTC. The note lines stay unset until the cache has them; its converted signal then brings
    // the presenter back here through refresh().
    return DetailContext{
        .ignored = model.ignoredIDs().contains(id),
        .skipped = model.isSkipped(m_record),
        .rollbackHeld = model.rollbackHeldIDs().contains(id),
        .canRollBack = m_services->canRollBack && m_services->canRollBack(m_record.app),
        .canUpdateInApp = m_record.canUpdateInApp(),
        .keepPreviousVersion = model.keepPreviousVersion(),
        .rollbackDays = model.rollbackDays(),
        .manualOnly = model.manualOnlyIDs().contains(id),
        .autonomy = model.autonomy(),
        .autoUpdateNote = m_services->autoUpdateNote ? m_services->autoUpdateNote(m_record) : std::nullopt,
        .year = m_services->clock.now().toTimeZone(m_services->zone).date().year(),
        .history = m_services->history.entriesForItem(id),
        .sizeText = bytes ? fileByteCount(*bytes, locale) : QString(),
        .locale = locale,
        .zone = m_services->zone,
        .releaseNoteLines = m_record.update && m_record.update->releaseNotesHTML
                                ? ReleaseNoteCache::shared().lines(*m_record.update->releaseNotesHTML)
                                : std::nullopt,
    };
}

QString DetailPresenter::name() const
{
    return m_services->model.displayName(m_record.app);
}

QString DetailPresenter::appPath() const
{
    return m_record.app.path.toLocalFile();
}

QString DetailPresenter::statusWord() const
{
    return DetailHeaderTexts::statusWord(m_record, m_context);
}

bool DetailPresenter::hasVersionChange() const
{
    // The same gate as in versionChange(), so the tags are empty whenever this is false.
    return DetailHeaderTexts::offersUpdateHere(m_record);
}

QString DetailPresenter::installedVersionText() const
{
    return m_record.installedVersionText();
}

QString DetailPresenter::offeredVersionText() const
{
    return m_record.updateVersionText();
}

QList<FactTagRow> DetailPresenter::tags() const
{
    QList<FactTagRow> list;
    // Without a version change the list is empty, which also clears the tag model of earlier rows.
    if (const std::optional<DetailVersionChange> change = DetailHeaderTexts::versionChange(m_record, m_context)) {
        for (const AppFactTag &tag : change->tags)
            list.append(FactTagRow::of(tag));
    }
    return list;
}

QString DetailPresenter::waitNote() const
{
    // The context can hold a wait note whether or not an update is offered here, so the note is
    // held back without one.
    if (!hasVersionChange())
        return {};
    return m_context.autoUpdateNote.value_or(QString());
}

QString DetailPresenter::sizeAndReleaseText() const
{
    return DetailHeaderTexts::sizeAndReleaseText(m_record, m_context);
}

QString DetailPresenter::installedLine() const
{
    return DetailHeaderTexts::installedLine(m_record);
}

QStringList DetailPresenter::statusLines() const
{
    return DetailStatusLines::statusLines(m_record, m_context);
}

QList<DetailChip> DetailPresenter::chips() const
{
    return DetailFactChips::factChips(m_record, m_context);
}

QString DetailPresenter::recentHistoryText() const
{
    // Nothing to tell becomes an empty string, which detailLines() leaves out.
    return DetailFactChips::recentHistoryText(m_context).value_or(QString());
}

QString DetailPresenter::downloadDetails() const
{
    return DetailFactChips::downloadDetails(m_record, m_context).value_or(QString());
}

QStringList DetailPresenter::detailLines() const
{
    QStringList lines;
    for (const QString &line : {recentHistoryText(), downloadDetails()})
        if (!line.isEmpty())
            lines.append(line);
    return lines;
}

bool DetailPresenter::showsFactsRow() const
{
    // Details alone are enough to show the row, since the toggle that opens them sits in it.
    return !chips().isEmpty() || showsDetailsToggle();
}

bool DetailPresenter::showsDetailsToggle() const
{
    return !detailLines().isEmpty();
}

void DetailPresenter::setShowsDetails(bool shows)
{
    // Setting the value it already has emits nothing, so a binding that writes back what it read
    // comes to rest.
    if (m_showsDetails == shows)
        return;
    m_showsDetails = shows;
    emit showsDetailsChanged();
}

bool DetailPresenter::isSetappManaged() const
{
    return m_record.app.isSetappManaged();
}

QString DetailPresenter::setappNewerText() const
{
    return DetailHeaderTexts::setappNewerText(m_record).value_or(QString());
}

bool DetailPresenter::setappInstalled() const
{
    return m_services->setappInstalled && m_services->setappInstalled();
}

QString DetailPresenter::automaticUpdateNote() const
{
    return DetailHeaderTexts::automaticUpdateNote(m_context);
}

void DetailPresenter::setContentHeight(qreal height)
{
    // The comparison is relative, so rounding noise from the layout is ignored while a step from 0
    // to a real height counts as a change.
    if (qFuzzyCompare(m_contentHeight, height))
        return;
    m_contentHeight = height;
    emit contentHeightChanged();
}

qreal DetailPresenter::areaHeight() const
{
    // Keeps the area between 1 and 400: a content height of 250 stays 250, 900 becomes 400, and 0,
    // before anything is measured, becomes 1.
    return qMin<qreal>(400, qMax<qreal>(1, m_contentHeight));
}

void DetailPresenter::close()
{
    // Services passed to the constructor may leave this function empty; closing is then a no-op.
    if (m_services->dismiss)
        m_services->dismiss();
}

void DetailPresenter::openSetapp()
{
    if (m_services->openSetapp)
        m_services->openSetapp();
}

// Raising the generation makes a load still under way drop its result. The task can be discarded
// because a QCoro task starts running when it is called and does not need its handle to finish.
void DetailPresenter::loadDataFolders()
{
    (void)runFolderLoad(this, ++m_folderGeneration);
}

// Follows the same generation scheme with a counter of its own, so a backup reload does not cancel
// a folder load.
void DetailPresenter::loadDataBackups()
{
    // The root is read from the settings, which only the main thread may do.
    const QString root = m_services->backupsRoot ? m_services->backupsRoot() : QString();
    (void)runBackupLoad(this, ++m_backupGeneration, root);
}

// Takes a QPointer, not this, because the sheet may close while the folders are being measured.
// The presenter is still alive up to the first co_await, so self can be used unchecked until then.
QCoro::Task<void> DetailPresenter::runFolderLoad(QPointer<DetailPresenter> self, quint64 generation)
{
    // The worker gets copies of all it needs and never touches the presenter or its record.
    const auto locations = self->m_services->dataLocations;
    const QString path = self->m_record.app.path.toLocalFile();
    const QString id = self->m_record.id();
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    QFuture<QList<DataFolder>> work = QtConcurrent::run([locations, path, id] {
        QList<DataFolder> found;
        // Without a locator the result is an empty list, and it is still stored and announced
        // below.
        if (!locations)
            return found;
        for (const QString &folder : locations(path, id))
            found.append({folder, DataBackup::measureItem(folder).bytes});
        return found;
    });
    QList<DataFolder> folders = co_await work;
    // self is tested first, as the counter lives in the presenter. If loads 1 and 2 overlap and 1
    // ends last, the counter already stands at 2 and the older result is dropped.
    if (!self || generation != self->m_folderGeneration)
        co_return;
    self->m_dataFolders = std::move(folders);
    emit self->dataFoldersChanged();
}

QCoro::Task<void> DetailPresenter::runBackupLoad(QPointer<DetailPresenter> self, quint64 generation, QString root)
{
    const QString id = self->m_record.id();
    QFuture<BackupFacts> work = QtConcurrent::run([root, id] {
        BackupFacts found;
        // With no root the default facts go back, which clears whatever an earlier load had found.
        if (root.isEmpty())
            return found;
        // StorePath::of can yield no path for an id; the app then counts as having no backups.
        const std::optional<QString> appFolder = StorePath::of(root, {id});
        found.hasBackups = appFolder && QFileInfo(*appFolder).isDir();
        if (const std::optional<DataBackup::Snapshot> latest = AppDataBackups::latestDataBackup(root, id))
            found.latest = latest->manifest;
        // Looked up apart from the latest data backup above, so either one can be present without
        // the other.
        if (const std::optional<QString> folder = StorePath::of(root, {id, StorePath::snapshots})) {
            const QList<DataBackup::Snapshot> snapshots = DataBackup::snapshots(*folder);
            if (!snapshots.isEmpty())
                found.snapshot = snapshots.first().manifest;
        }
        return found;
    });
    BackupFacts facts = co_await work;
    if (!self || generation != self->m_backupGeneration)
        co_return;
    // The three facts are stored before the one signal, so a listener does not see new dates
    // beside an old flag.
    self->m_latestData = std::move(facts.latest);
    self->m_snapshotData = std::move(facts.snapshot);
    self->m_hasBackups = facts.hasBackups;
    emit self->dataBackupsChanged();
}

} // namespace quillmoss

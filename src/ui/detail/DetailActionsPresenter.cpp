/*
 * Turns the state of the detail sheet, the model and the backup services into the texts, flags and
 * button lists of the sheet's lower block, and carries out what the user presses there. Values are
 * computed when read; signals from those sources are funnelled into `changed`, which also refills
 * the action bar's rows. The rollback alert has a signal of its own, `rollbackChanged`, sent when
 * it opens or closes. User actions go through the optional functions in `m_ops` or straight to the
 * model. Nothing here works until start() has run, and that needs a detail presenter that has
 * already started.
 */
#include "ui/detail/DetailActionsPresenter.h"

#include "backups/BackupState.h"
#include "backups/DataProgress.h"
#include "backups/RollbackArchives.h"
#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "records/DataBackupSettings.h"
#include "records/RelativeDayTimeText.h"
#include "ui/detail/DataRestorePromptPresenter.h"
#include "ui/detail/DetailDataTexts.h"
#include "ui/detail/DetailPresenter.h"
#include "ui/pages/RowJob.h"

#include <QCoreApplication>
#include <QDir>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// Keeps the order of the buttons, because chooseRollback() takes the row's index as the index into
// the alert's button list.
QList<DetailAlertButton> alertButtons(const QList<DetailRollbackAlert::Button> &buttons)
{
    QList<DetailAlertButton> list;
    for (const DetailRollbackAlert::Button &button : buttons)
        list.append(DetailAlertButton::of(button));
    return list;
}

} // namespace

DetailActionsPresenter::DetailActionsPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

DetailActionsPresenter::DetailActionsPresenter(DetailPresenter &detail, Operations operations, QObject *parent)
    : QmlPresenter(parent)
    , m_detail(&detail)
    , m_ops(std::move(operations))
{
    // While a constructor runs, a virtual call resolves to this class's own version, so an
    // override of start() in a subclass would not be reached from here.
    start();
}

DetailActionsPresenter::Operations DetailActionsPresenter::operationsOverParts() const
{
    // The queue and the rollback side are held through QPointer, so an operation called after one
    // of them is destroyed does nothing or gives its empty answer. The other three are plain
    // pointers captured by value and must outlive the operations.
    const QPointer<UpdateQueue> queue(m_queue);
    const QPointer<RollbackCenter> rollback(m_rollback);
    UrlOpener *urls = m_urls;
    UserDefaults *defaults = m_defaults;
    BackupFacts *backups = m_backups;
    return {.updateApp =
                [queue](const AppRecord &record) {
                    if (queue)
                        queue->updateApp(record);
                },
            .openUrl =
                [urls](const QUrl &url) {
                    if (urls)
                        TaskHandle::start([urls, url](CancelToken) -> QCoro::Task<void> { co_await urls->open(url); });
                },
            .loadRollbackDataSummary = [rollback](QString id) -> QCoro::Task<std::optional<DataBackup::Summary>> {
                if (!rollback)
                    co_return std::nullopt;
                co_return co_await rollback->loadRollbackDataSummary(id);
            },
            .rollBack =
                [rollback](const AppRecord &record, bool withSettings, bool withData) {
                    if (rollback)
                        rollback->rollBack(record, withSettings, withData);
                },
            .undoRollback =
                [rollback](const QString &id) {
                    if (rollback)
                        rollback->undoRollback(id);
                },
            .isDataBackedUp = [rollback](const QString &id) { return rollback && rollback->isDataBackedUp(id); },
            .setDataBackup =
                [rollback](bool on, const QString &id) {
                    if (rollback)
                        rollback->setDataBackup(on, id);
                },
            .backUpDataNow = [rollback](const AppRecord &record) -> std::optional<QString> {
                // Without the rollback side the answer is nullopt, which backUpNow() takes as "no
                // refusal" and shows no text for.
                return rollback ? rollback->backUpDataNow(record) : std::nullopt;
            },
            .restoreData = [rollback](const AppRecord &record, const QString &snapshot) -> std::optional<QString> {
                return rollback ? rollback->restorer().restoreData(record, snapshot) : std::nullopt;
            },
            .isAppRunning =
                [backups](const AppRecord &record) { return backups && backups->isAppRunning(record.app.path); },
            .rollbackArchive = [rollback](const QString &id) -> std::optional<QString> {
                return rollback ? rollback->store().archives.rollbackArchive(id) : std::nullopt;
            },
            .unchangedSince = [defaults](const QString &id) -> std::optional<QDateTime> {
                // The stored dates are loaded again on each call, so the status text picks up a
                // run that finished since the last read.
                const DataBackup::RunDates runs = loadSnapshotRuns(*defaults, DataBackup::unchangedKey);
                return runs.contains(id) ? std::optional(runs.value(id)) : std::nullopt;
            },
            .home = QDir::homePath()};
}

void DetailActionsPresenter::start()
{
    // Operations handed to the C++ constructor are kept. Only when QML made the object is `m_ops`
    // still empty here, and the parts it set are then turned into operations.
    if (!m_ops)
        m_ops = operationsOverParts();
    DetailPresenter &detail = *m_detail;
    const DetailPresenter::Services &services = detail.services();
    // The prompt gets its own copy of `restoreData`, so replacing the function in `m_ops` later
    // would not reach it. As a child of this object it is deleted along with it.
    m_prompt = new DataRestorePromptPresenter({.model = services.model,
                                               .clock = services.clock,
                                               .backupsRoot = services.backupsRoot,
                                               .restoreData = m_ops->restoreData,
                                               .zone = services.zone},
                                              this);
    // An empty text means the restore was not refused. It becomes nullopt, the same "none" that
    // the other callers of setDataRefusal() pass, so its comparison does not see two kinds of
    // nothing.
    connect(m_prompt, &DataRestorePromptPresenter::answered, this, [this](const QString &refusal) {
        setDataRefusal(refusal.isEmpty() ? std::nullopt : std::optional(refusal));
    });
    QuillmossModel &model = services.model;
    connect(&detail, &DetailPresenter::changed, this, &DetailActionsPresenter::changed);
    connect(&detail, &DetailPresenter::dataFoldersChanged, this, &DetailActionsPresenter::changed);
    connect(&detail, &DetailPresenter::dataBackupsChanged, this, &DetailActionsPresenter::changed);
    // The braced list works because these signals share one pointer type. A signal with other
    // parameters needs a connect of its own. A model value read by a getter below has to have its
    // signal connected here, or the sheet keeps showing the old value.
    for (auto signal : {&QuillmossModel::storeFallbacksChanged, &QuillmossModel::rollbackJobChanged,
                        &QuillmossModel::dataBusyIDsChanged, &QuillmossModel::dataBackupAllChanged,
                        &QuillmossModel::dataBackupIDsChanged, &QuillmossModel::dataBackupExcludedIDsChanged,
                        &QuillmossModel::dataRetentionChanged})
        connect(&model, signal, this, &DetailActionsPresenter::changed);
    connect(&services.progress, &DataProgress::entriesChanged, this, &DetailActionsPresenter::changed);
    connect(&services.backupState, &BackupState::revisionChanged, this, &DetailActionsPresenter::changed);
    // The lists follow every change the block tells.
    connect(this, &DetailActionsPresenter::changed, this, [this] { m_actionBarModel.setRows(actions()); });
    // The alert's rows follow `rollbackChanged` alone, like its title and message properties, so
    // ordinary model changes do not rebuild the buttons while the alert is open.
    connect(this, &DetailActionsPresenter::rollbackChanged, this,
            [this] { m_rollbackButtonModel.setRows(alertButtons(rollbackButtons())); });
    // No signal has been sent yet at this point, so both lists are filled once by hand.
    m_actionBarModel.setRows(actions());
    m_rollbackButtonModel.setRows(alertButtons(rollbackButtons()));
}

DetailActionsPresenter::~DetailActionsPresenter() = default;

const AppRecord &DetailActionsPresenter::record() const
{
    return m_detail->record();
}

QString DetailActionsPresenter::id() const
{
    return record().id();
}

bool DetailActionsPresenter::hasJob() const
{
    const QString app = id();
    const QList<UpdateJob> &jobs = m_detail->services().model.jobs();
    return std::any_of(jobs.begin(), jobs.end(), [&](const UpdateJob &job) { return job.id == app; });
}

QList<DetailAction> DetailActionsPresenter::actions() const
{
    const QuillmossModel &model = m_detail->services().model;
    const DetailContext &context = m_detail->context();
    return DetailActionBar::actions(record(), {.hasJob = hasJob(),
                                               .ignored = context.ignored,
                                               .skipped = context.skipped,
                                               .storeFallback = model.storeFallbacks().entries.contains(id()),
                                               .canRollBack = context.canRollBack,
                                               .undoVersion = model.undoVersion(record()),
                                               .rollbackRunning = model.rollbackJob().has_value()});
}

DataProgress *DetailActionsPresenter::progress() const
{
    // `m_prompt` is set in start() and doubles as the mark that the block has started; before that
    // the detail presenter's services are not touched.
    return m_prompt ? &m_detail->services().progress : nullptr;
}

RowJob DetailActionsPresenter::job() const
{
    const QString app = id();
    for (const UpdateJob &job : m_detail->services().model.jobs()) {
        if (job.id == app)
            return RowJob::of(job);
    }
    // A default RowJob stands for "no job", so readers need no separate check for a missing one.
    return {};
}

bool DetailActionsPresenter::showsAutoUpdate() const
{
    return m_detail->context().autonomy != AutonomyLevel::nothing && record().hasManagedSource();
}

bool DetailActionsPresenter::autoUpdateOn() const
{
    // A rollback pauses the app's automatic updates as surely as the switch does.
    return !m_detail->context().manualOnly && !m_detail->context().rollbackHeld;
}

void DetailActionsPresenter::setAutoUpdateOn(bool on)
{
    // Returning early also covers an app that is both manual-only and held back when "off" is
    // written: the switch already reads off and nothing changes.
    if (on == autoUpdateOn())
        return;
    // Two causes can hold the switch off, and turning it on clears whichever apply. With
    // manualOnly false and rollbackHeld true, `on` differs from manualOnly, so the toggle is left
    // out and just the hold is removed. With both true, both steps run.
    QuillmossModel &model = m_detail->services().model;
    // Off adds the app to the manual-only set, on takes it out.
    if (on == m_detail->context().manualOnly)
        model.toggleManualOnly(on, id());
    // Turned on after a rollback, the app is no longer held back: the switch is the user asking
    // for its automatic updates again.
    if (on && m_detail->context().rollbackHeld) {
        IdSet held = model.rollbackHeldIDs();
        held.remove(id());
        model.setRollbackHeldIDs(held);
    }
}

DetailDataTexts::SectionFacts DetailActionsPresenter::sectionFacts() const
{
    // The switch, the section's mode and the two data buttons are all derived from these same
    // facts, which keeps them from contradicting each other. A new condition for one of them
    // belongs here.
    return {.managedSource = record().hasManagedSource(),
            .keepPreviousVersion = m_detail->context().keepPreviousVersion,
            .hasFolders = !m_detail->dataFolders().isEmpty(),
            .hasSnapshot = m_detail->snapshotData().has_value(),
            .dataBackedUp = dataBackupOn()};
}

bool DetailActionsPresenter::showsDataSwitch() const
{
    return DetailDataTexts::showsSwitch(sectionFacts());
}

bool DetailActionsPresenter::dataBackupOn() const
{
    return m_ops->isDataBackedUp && m_ops->isDataBackedUp(id());
}

void DetailActionsPresenter::setDataBackupOn(bool on)
{
    // Writing the value already in force is dropped, so the operation runs only for a real change.
    // Without `isDataBackedUp` the current value counts as off.
    if (m_ops->setDataBackup && on != dataBackupOn())
        m_ops->setDataBackup(on, id());
}

QString DetailActionsPresenter::dataBackupHelp() const
{
    const QuillmossModel &model = m_detail->services().model;
    QList<DetailDataTexts::Folder> folders;
    for (const DetailPresenter::DataFolder &folder : m_detail->dataFolders())
        folders.append({folder.path, folder.bytes});
    return DetailDataTexts::dataBackupHelp(folders, model.dataRetention(), model.dataBackupAll(), m_ops->home,
                                           m_detail->context().locale);
}

QString DetailActionsPresenter::dataMode() const
{
    return DetailDataTexts::sectionMode(sectionFacts());
}

QString DetailActionsPresenter::dataStatus() const
{
    // The date shown comes from latestData(), whereas the restore button's name uses
    // snapshotData(); the two are separate optionals and either may be empty without the other
    // being so.
    const std::optional<DataBackup::Manifest> &latest = m_detail->latestData();
    return DetailDataTexts::dataStatus(
        {.progress = m_detail->services().progress.entry(id()),
         .latest = latest ? std::optional(latest->date.toDateTime()) : std::nullopt,
         .unchangedSince = m_ops->unchangedSince ? m_ops->unchangedSince(id()) : std::nullopt,
         .now = m_detail->services().clock.now(),
         .locale = m_detail->context().locale,
         .zone = m_detail->services().zone});
}

bool DetailActionsPresenter::showsBackUpNow() const
{
    return DetailDataTexts::showsBackUpNow(sectionFacts());
}

bool DetailActionsPresenter::showsRestore() const
{
    return DetailDataTexts::showsRestore(sectionFacts());
}

QString DetailActionsPresenter::restoreAccessibleName() const
{
    if (!m_detail->snapshotData())
        return {};
    const QString when =
        relativeDayTimeText(m_detail->snapshotData()->date.toDateTime(), m_detail->services().clock.now(),
                            m_detail->context().locale, m_detail->services().zone);
    return translated("Restore data from %1…").arg(when);
}

bool DetailActionsPresenter::isDataBusy() const
{
    const QuillmossModel &model = m_detail->services().model;
    // The first two tests concern this app, but the third does not look at an id: a rollback job
    // for any app makes the data controls busy.
    return model.dataBusyIDs().contains(id()) || hasJob() || model.rollbackJob().has_value();
}

bool DetailActionsPresenter::showsBackupsLink() const
{
    return !dataMode().isEmpty() && m_detail->hasBackups();
}

bool DetailActionsPresenter::showsDataProgress() const
{
    // An app with a job in the queue shows its copy progress in the job's status, so the section's
    // own progress is held back to avoid showing it twice.
    return !dataMode().isEmpty() && m_detail->services().progress.entry(id()).has_value() && !hasJob();
}

double DetailActionsPresenter::dataProgress() const
{
    const std::optional<DataProgress::Entry> entry = m_detail->services().progress.entry(id());
    // A total of 0 is answered with -1 before the division. Otherwise 30 of 120 gives 0.25, and a
    // count that has run past its total, such as 130 of 120, is held at 1.
    if (!entry || entry->total <= 0)
        return -1;
    return std::clamp(double(entry->done) / double(entry->total), 0.0, 1.0);
}

DetailRollbackAlert::Facts DetailActionsPresenter::rollbackFacts() const
{
    // Mixes two ages of data: `m_rollbackData` is what the last preparation loaded, while the
    // archive label, the settings flag and the rest are read at the time of the call. Without a
    // kept archive the label stays empty.
    const QuillmossModel &model = m_detail->services().model;
    std::optional<QString> label;
    if (m_ops->rollbackArchive) {
        if (const std::optional<QString> archive = m_ops->rollbackArchive(id()))
            label = DetailRollbackAlert::archiveLabel(*archive);
    }
    return {.name = m_detail->name(),
            .installedVersion = record().app.shortVersion,
            .settingsKept = model.hasRollbackSettings(record()),
            .data = m_rollbackData,
            .archiveLabel = label,
            .year = m_detail->context().year,
            .locale = m_detail->context().locale};
}

QString DetailActionsPresenter::rollbackTitle() const
{
    return m_confirmingRollback ? DetailRollbackAlert::title(rollbackFacts()) : QString();
}

QString DetailActionsPresenter::rollbackMessage() const
{
    return m_confirmingRollback ? DetailRollbackAlert::message(rollbackFacts()) : QString();
}

QList<DetailRollbackAlert::Button> DetailActionsPresenter::rollbackButtons() const
{
    // A closed alert has no buttons, so sending `rollbackChanged` after clearing the flag also
    // empties the row model.
    if (!m_confirmingRollback)
        return {};
    return DetailRollbackAlert::buttons(rollbackFacts());
}

void DetailActionsPresenter::act(const QString &action)
{
    QuillmossModel &model = m_detail->services().model;
    // This is a reference to the detail presenter's record and not a copy, so the branches below
    // use it before they call close(). Names without a branch, `job` among them, do nothing.
    const AppRecord &app = record();
    if (action == DetailActionBar::update) {
        if (m_ops->updateApp)
            m_ops->updateApp(app);
        m_detail->close();
    } else if (action == DetailActionBar::support || action == DetailActionBar::report) {
        openReport();
    } else if (action == DetailActionBar::done) {
        m_detail->close();
    } else if (action == DetailActionBar::releaseNotes) {
        // Only web pages open; a notes address of another scheme could start anything.
        const std::optional<QUrl> url = app.update ? app.update->releaseNotesURL : std::nullopt;
        // QUrl gives schemes in lower case, so an address typed with "HTTPS" passes too. One
        // without a scheme opens nothing.
        if (url && (url->scheme() == QStringLiteral("https") || url->scheme() == QStringLiteral("http"))
            && m_ops->openUrl)
            m_ops->openUrl(*url);
    } else if (action == DetailActionBar::skip) {
        // The model's present state decides the direction, not the title the button had when it
        // was drawn. The ignore branch works the same way.
        if (model.isSkipped(app))
            model.unskipVersion(app.id());
        else
            model.skipVersion(app);
        m_detail->close();
    } else if (action == DetailActionBar::ignore) {
        if (model.ignoredIDs().contains(app.id()))
            model.unignore(app.id());
        else
            model.ignoreApps({app.id()});
        m_detail->close();
    } else if (action == DetailActionBar::rollBack) {
        prepareRollback();
    } else if (action == DetailActionBar::undoRollback) {
        if (m_ops->undoRollback)
            m_ops->undoRollback(app.id());
        m_detail->close();
    }
}

void DetailActionsPresenter::openReport()
{
    m_detail->services().model.setReportingRecord(record());
}

// Raising the generation makes earlier preparations stale. If the user asks twice, the calls carry
// 1 and 2; when the answer for 1 arrives the counter is at 2, and it is dropped. The returned task
// can be discarded because a QCoro task starts at once and runs on without its handle.
void DetailActionsPresenter::prepareRollback()
{
    (void)runPrepareRollback(this, ++m_rollbackGeneration);
}

// Static, with the presenter passed as a QPointer, so that after the wait the coroutine can tell
// whether the object still exists instead of using a dangling `this`.
QCoro::Task<void> DetailActionsPresenter::runPrepareRollback(QPointer<DetailActionsPresenter> self, quint64 generation)
{
    std::optional<DataBackup::Summary> summary;
    if (self->m_ops->loadRollbackDataSummary) {
        // The function is copied into the coroutine's frame, since the one in `m_ops` goes away
        // with the presenter if that is destroyed during the wait.
        const auto load = self->m_ops->loadRollbackDataSummary;
        summary = co_await load(self->id());
    }
    // The sheet may have closed meanwhile; a later preparation speaks for itself.
    if (!self || generation != self->m_rollbackGeneration)
        co_return;
    // Data and flag are both set before the signal, because its handlers build the title, message
    // and buttons from them straight away. An empty summary still opens the alert.
    self->m_rollbackData = std::move(summary);
    self->m_confirmingRollback = true;
    emit self->rollbackChanged();
}

void DetailActionsPresenter::chooseRollback(int index)
{
    // The buttons are taken before the flag is cleared, and from DetailRollbackAlert directly;
    // rollbackButtons() would return an empty list once the alert counts as closed.
    const QList<DetailRollbackAlert::Button> buttons = DetailRollbackAlert::buttons(rollbackFacts());
    m_confirmingRollback = false;
    emit rollbackChanged();
    // The alert is already closed here, so an index outside the list ends just as Cancel does,
    // without a rollback.
    if (index < 0 || index >= buttons.size() || buttons.at(index).cancels)
        return;
    rollBackAndClose(buttons.at(index).withSettings, buttons.at(index).withData);
}

void DetailActionsPresenter::rollBackAndClose(bool withSettings, bool withData)
{
    // Asks nothing further: the flags are passed on as given. The record is handed over before the
    // sheet closes.
    if (m_ops->rollBack)
        m_ops->rollBack(record(), withSettings, withData);
    m_detail->close();
}

void DetailActionsPresenter::backUpNow()
{
    // A backup that starts without refusal yields nullopt, which also clears a refusal left from
    // an earlier attempt.
    setDataRefusal(m_ops->backUpDataNow ? m_ops->backUpDataNow(record()) : std::nullopt);
}

void DetailActionsPresenter::restoreData()
{
    // Clears the old refusal first, so it does not stay visible behind the prompt. What the
    // restore itself answers comes back later through the prompt's `answered` signal.
    setDataRefusal(std::nullopt);
    // Without an `isAppRunning` operation the app counts as not running and the prompt opens.
    if (m_ops->isAppRunning && m_ops->isAppRunning(record())) {
        setDataRefusal(translated("Quit %1 to restore its data.").arg(m_detail->name()));
        return;
    }
    m_prompt->open(record());
}

void DetailActionsPresenter::showBackups()
{
    QuillmossModel &model = m_detail->services().model;
    // The focus is set before the page, so whatever reacts to the page change already finds the
    // app to show. It is set even when the backups page is already pending.
    model.setBackupsFocusID(id());
    if (model.pendingPage() != SheetTab::Backups)
        model.setPendingPage(SheetTab::Backups);
}

void DetailActionsPresenter::setDataRefusal(std::optional<QString> refusal)
{
    // Leaves out the signal when the text is unchanged, since `changed` makes the sheet read its
    // properties again and refills the action bar.
    if (m_dataRefusal == refusal)
        return;
    m_dataRefusal = std::move(refusal);
    emit changed();
}

} // namespace quillmoss

/*
 * Turns one record into the values a table row shows and hands the row's clicks on to the queue or
 * the model. The getters keep no copies of their own: they ask the model, the queue and the data
 * copies at each call. The signals of those three end in one `changed`. Those of the jobs and the
 * data copies pass only if this row's part differs from what was last remembered; the model's
 * others pass unfiltered. In the action cell a job outranks a data copy, which outranks the
 * status, and actionCase() and statusKey() must agree on that order.
 */
#include "ui/pages/TableRowPresenter.h"

#include "backups/DataProgress.h"
#include "core/TaskHandle.h"
#include "queue/UpdateQueue.h"
#include "records/ByteCountText.h"
#include "ui/foundation/AppFactTags.h"

#include <QCoreApplication>
#include <QMetaEnum>

namespace quillmoss {

namespace {

// Callers mark their literals with QT_TRANSLATE_NOOP in the same "Quillmoss" context, because the
// extraction tool cannot see a text that arrives here as a variable. A different context on either
// side would leave the text untranslated.
QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

TableRowPresenter::TableRowPresenter(QuillmossModel &model, UpdateQueue &queue, DataProgress &data,
                                     const AppRecord &record, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_queue(queue)
    , m_data(data)
    , m_record(record)
{
    // The queue's answer to "may it still be cancelled" is not observable: ask again whenever
    // the jobs change.
    connect(&model, &QuillmossModel::jobsChanged, this, &TableRowPresenter::jobsChanged);
    // The signals can share one list only because their member pointers have the same type. They
    // are passed on unfiltered, so a change that concerns another app's id redraws this row too.
    for (const auto signal :
         {&QuillmossModel::updatedIDsChanged, &QuillmossModel::failedChanged, &QuillmossModel::storeFallbacksChanged,
          &QuillmossModel::highlightedUpdateIDChanged, &QuillmossModel::phaseChanged, &QuillmossModel::autonomyChanged,
          &QuillmossModel::manualOnlyIDsChanged, &QuillmossModel::installOnQuitIDsChanged,
          &QuillmossModel::waitingForQuitIDsChanged, &QuillmossModel::conditionWaitChanged,
          &QuillmossModel::autoPausedUntilChanged})
        connect(&model, signal, this, &TableRowPresenter::changed);
    // A copy of another app's data moves these entries as well; comparing this row's own entry
    // keeps it from redrawing the row.
    connect(&data, &DataProgress::entriesChanged, this, [this] {
        const std::optional<DataProgress::Entry> entry = m_data.entry(m_record.id());
        if (entry == m_shownEntry)
            return;
        // Stored before the signal goes out, so a listener that sets off entriesChanged again
        // finds the entry equal and the chain ends.
        m_shownEntry = entry;
        Q_EMIT changed();
    });
    // Takes the baseline for both filters. Without it a row that is already updated would be
    // compared with the idle default and redraw at the first change of the jobs, though nothing
    // had moved.
    remember();
    // The tags follow every change the row tells.
    connect(this, &TableRowPresenter::changed, this, [this] { m_factTagModel.setRows(factTags()); });
    // The connection above serves later changes only, so the first tags are set by hand.
    m_factTagModel.setRows(factTags());
}

// The new record may have another id, so the baseline is read again before the signal; otherwise
// the next change of the jobs would be compared with the former app's values. The tick is kept,
// and `changed` goes out even for an equal record.
void TableRowPresenter::setRecord(const AppRecord &record)
{
    m_record = record;
    remember();
    Q_EMIT changed();
}

void TableRowPresenter::remember()
{
    m_canCancel = m_queue.canCancel(m_record.id());
    m_shownJob = job();
    m_shownStatus = rowStatus();
    m_shownEntry = m_data.entry(m_record.id());
}

// The tick is pushed in from outside: toggle() only asks for it and leaves m_selected alone until
// this is called.
void TableRowPresenter::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Q_EMIT changed();
}

void TableRowPresenter::jobsChanged()
{
    // Progress of other apps' jobs comes through here many times a second: only a change of
    // this row's job, status or cancellability redraws it.
    const bool canCancel = m_queue.canCancel(m_record.id());
    const RowJob shownJob = job();
    const QuillmossModel::RowStatus status = rowStatus();
    if (canCancel == m_canCancel && shownJob == m_shownJob && status == m_shownStatus)
        return;
    // These are renewed only here and in remember(). A status that moved through one of the other
    // signals therefore still differs at the next change of the jobs and sends `changed` once
    // more.
    m_canCancel = canCancel;
    m_shownJob = shownJob;
    m_shownStatus = status;
    Q_EMIT changed();
}

QString TableRowPresenter::sizeTextOf(const AppRecord &record, const QLocale &locale)
{
    // As AppRecord::sizeText: an update without sizes says nothing of its download.
    const std::optional<qint64> bytes =
        record.update ? (record.update->deltaSize ? record.update->deltaSize : record.update->downloadSize)
                      : record.app.sizeOnDisk;
    return bytes ? fileByteCount(*bytes, locale) : QString();
}

QString TableRowPresenter::name() const
{
    return m_model.displayName(m_record.app);
}

QString TableRowPresenter::appPath() const
{
    return m_record.app.path.toLocalFile();
}

// An unset takesOverCopy counts as false, and without an update canUpdateInApp() decides alone.
bool TableRowPresenter::selectable() const
{
    return m_record.canUpdateInApp() && !(m_record.update && m_record.update->takesOverCopy.value_or(false));
}

bool TableRowPresenter::highlighted() const
{
    return m_model.highlightedUpdateID() == m_record.id();
}

bool TableRowPresenter::showsPasswordHint() const
{
    return m_record.update && m_record.update->caskInstaller == CaskInstaller::scriptAsAdmin
           && m_record.canUpdateInApp();
}

// The year comes from the queue's clock. The tag model is filled on `changed`, so a new year
// reaches the tags with the row's next change.
QList<FactTagRow> TableRowPresenter::factTags() const
{
    QList<FactTagRow> tags;
    for (const AppFactTag &tag : appFactTags(m_record, true, m_queue.clock().now().date().year()))
        tags.append(FactTagRow::of(tag));
    return tags;
}

QString TableRowPresenter::waitNote() const
{
    return m_queue.autoUpdateNote(m_record).value_or(QString());
}

// Both tests are needed: a message that outlives its failure must not show once the row is queued
// or updated.
bool TableRowPresenter::secondLineIsFailure() const
{
    return rowStatus() == QuillmossModel::RowStatus::failed && m_model.lastFailureMessage(m_record.id());
}

QString TableRowPresenter::secondLine() const
{
    // The optional may be dereferenced only because secondLineIsFailure() has just found it
    // filled.
    if (secondLineIsFailure())
        return *m_model.lastFailureMessage(m_record.id());
    return m_record.updateSourceLabel();
}

QString TableRowPresenter::sizeText() const
{
    return sizeTextOf(m_record, m_model.appLocale());
}

bool TableRowPresenter::sizeChecking() const
{
    return m_model.phase() == QuillmossModel::Phase::scanning;
}

QuillmossModel::RowStatus TableRowPresenter::rowStatus() const
{
    return m_model.rowStatus(m_record.id());
}

std::optional<UpdateJob> TableRowPresenter::currentJob() const
{
    for (const UpdateJob &job : m_model.jobs()) {
        if (job.id == m_record.id())
            return job;
    }
    return std::nullopt;
}

// Identifies the content, not the case: going from queued to downloading changes the key and so
// cross-fades, though actionCase() is `word` for both. While a job runs the key stays "job", so
// its progress causes no fade.
QString TableRowPresenter::statusKey() const
{
    if (currentJob())
        return QStringLiteral("job");
    if (m_data.entry(m_record.id()))
        return QStringLiteral("data");
    return QString::fromLatin1(QMetaEnum::fromType<QuillmossModel::RowStatus>().valueToKey(int(rowStatus())));
}

TableRowPresenter::ActionCase TableRowPresenter::actionCase() const
{
    // A running job speaks over a data copy, which speaks over an app that updates itself,
    // which speaks over the row's status.
    if (currentJob())
        return ActionCase::job;
    if (m_data.entry(m_record.id()))
        return ActionCase::data;
    // Only an app with neither way to update from here gets the words; if it can be updated in
    // place or by opening it, its status decides.
    if (m_record.app.source == UpdateSource::selfUpdating && !m_record.canUpdateInApp() && !m_record.opensAppToUpdate())
        return ActionCase::updatesItself;
    switch (rowStatus()) {
    case QuillmossModel::RowStatus::idle:
        return ActionCase::button;
    case QuillmossModel::RowStatus::failed:
        return ActionCase::failure;
    // Takes the statuses that statusWord() has a word for; one without a word there would leave
    // the cell empty.
    default:
        return ActionCase::word;
    }
}

// The view receives the enumerator's own name, so renaming an ActionCase changes the string it
// compares with.
QString TableRowPresenter::actionCaseName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<ActionCase>().valueToKey(int(actionCase())));
}

QString TableRowPresenter::statusWord() const
{
    if (actionCase() == ActionCase::updatesItself)
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "updates itself"));
    switch (rowStatus()) {
    case QuillmossModel::RowStatus::queued:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "queued"));
    case QuillmossModel::RowStatus::downloading:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "downloading…"));
    case QuillmossModel::RowStatus::installing:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "installing…"));
    case QuillmossModel::RowStatus::updated:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "updated"));
    default:
        return {};
    }
}

QString TableRowPresenter::statusInk() const
{
    if (actionCase() == ActionCase::updatesItself || rowStatus() == QuillmossModel::RowStatus::queued)
        return QStringLiteral("inkSecondary");
    return QStringLiteral("accent");
}

// The order matters when an app has both a manual address and a store fallback: the button is then
// the manual download, while showsReportIcon() is still true.
TableRowPresenter::FailureButton TableRowPresenter::failureButton() const
{
    if (m_model.failedManualURL(m_record.id()))
        return FailureButton::downloadManually;
    if (m_model.storeFallbacks().entries.contains(m_record.id()))
        return FailureButton::appStore;
    return FailureButton::tryAgain;
}

QString TableRowPresenter::failureButtonTitle() const
{
    switch (failureButton()) {
    case FailureButton::downloadManually:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "Download manually"));
    case FailureButton::appStore:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "App Store"));
    case FailureButton::tryAgain:
        break;
    }
    return translated(QT_TRANSLATE_NOOP("Quillmoss", "Try again"));
}

QString TableRowPresenter::failureMessage() const
{
    return m_model.lastFailureMessage(m_record.id()).value_or(QString());
}

bool TableRowPresenter::showsReportIcon() const
{
    return m_model.storeFallbacks().entries.contains(m_record.id());
}

// Names what a click would do, so an app in the manual-only set reads "Update automatically". The
// empty text also serves toggleAutomatic() as its "not offered" test.
QString TableRowPresenter::automaticMenuText() const
{
    if (m_model.autonomy() == AutonomyLevel::nothing || !m_record.hasManagedSource())
        return {};
    return m_model.manualOnlyIDs().contains(m_record.id())
               ? translated(QT_TRANSLATE_NOOP("Quillmoss", "Update automatically"))
               : translated(QT_TRANSLATE_NOOP("Quillmoss", "Don’t update automatically"));
}

QString TableRowPresenter::chevronLabel() const
{
    return translated(QT_TRANSLATE_NOOP("Quillmoss", "View details for %1")).arg(name());
}

void TableRowPresenter::update()
{
    m_queue.updateApp(m_record);
}

void TableRowPresenter::retry()
{
    if (failureButton() == FailureButton::downloadManually) {
        // The task gets the id and the model instead of `this`, so it does not need the row once
        // it has started; the model has to outlive it.
        const QString id = m_record.id();
        TaskHandle::start(
            [model = &m_model, id](CancelToken) -> QCoro::Task<void> { co_await model->openFailedManualURL(id); });
        return;
    }
    // The App Store button takes this way too, the same as "Try again".
    m_queue.updateApp(m_record);
}

void TableRowPresenter::cancel()
{
    m_queue.cancelUpdate(m_record.id());
}

void TableRowPresenter::reportProblem()
{
    m_model.setReportingRecord(m_record);
}

void TableRowPresenter::toggleAutomatic()
{
    if (automaticMenuText().isEmpty())
        return;
    m_model.toggleManualOnly(m_model.manualOnlyIDs().contains(m_record.id()), m_record.id());
}

} // namespace quillmoss

/*
 * Turns the state of the window and the model into the header's rescan, stop, updating and update
 * controls. After start() connects the inputs, each of their signals runs refresh(), which builds
 * a new Face, compares it with the last one and signals only the groups that differ. The getters
 * still compute from live state, so the stored Face serves for comparison alone. What
 * updateTargets() gathers decides between pill and button, the button's title and what a click
 * hands on. The store icon arrives separately, from a task begun last in start().
 */
#include "ui/window/HeaderPresenter.h"

#include "model/QuillmossModel.h"
#include "queue/UpdateQueue.h"
#include "records/StoreTool.h"
#include "ui/foundation/AppStoreIcon.h"
#include "ui/foundation/Foundation.h"
#include "ui/window/UpdateEligibility.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

#include <utility>

namespace quillmoss {

namespace {

// A store update the program cannot install goes to the App Store, so it is always a target.
bool leftToTheStore(const AppRecord &record, bool storeTool)
{
    return record.update && record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp(storeTool);
}

} // namespace

HeaderPresenter::HeaderPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

HeaderPresenter::HeaderPresenter(Collaborators collaborators, QObject *parent)
    : QmlPresenter(parent)
    , m_window(&collaborators.window)
    , m_model(&collaborators.model)
    , m_updateSelected(std::move(collaborators.updateSelected))
    , m_findStoreIcon(std::move(collaborators.storeAppIcon))
    , m_storeTool(collaborators.storeTool)
{
    startNow();
}

void HeaderPresenter::start()
{
    // A queue is present only when QML set the properties; the other constructor leaves it null,
    // so the callbacks and store flag it was given stay in place.
    if (m_queue) {
        // The weak pointer turns a click after the queue is gone into a no-op.
        m_updateSelected = [queue = QPointer(m_queue)](const QList<AppRecord> &records) {
            if (queue)
                queue->updateSelected(records);
        };
        m_storeTool = hasStoreTool();
        if (m_foundation && m_urlHandlers)
            m_findStoreIcon = [icons = m_foundation->appIcons(), handlers = m_urlHandlers] {
                return appStoreAppIcon(icons, *handlers);
            };
    }
    for (const auto input :
         {&SheetViewPresenter::tabChanged, &SheetViewPresenter::selectionChanged, &SheetViewPresenter::pageAreaChanged})
        connect(m_window, input, this, &HeaderPresenter::refresh);
    // The face is reread only on these signals, so a getter that comes to depend on another input
    // needs that input's signal connected here too.
    for (const auto input :
         {&QuillmossModel::phaseChanged, &QuillmossModel::scanProgressChanged, &QuillmossModel::jobsChanged,
          &QuillmossModel::rollbackJobChanged, &QuillmossModel::pendingUpdatesChanged, &QuillmossModel::recordsChanged,
          &QuillmossModel::lastScanChanged, &QuillmossModel::queueProgressChanged})
        connect(m_model, input, this, &HeaderPresenter::refresh);
    // This first face is the baseline; without it the first refresh() would compare against
    // default values and signal groups that had not changed.
    m_face = face();
    if (!m_findStoreIcon)
        return;
    m_storeIconTask =
        TaskHandle::start([self = QPointer(this), find = m_findStoreIcon](CancelToken cancel) -> QCoro::Task<void> {
            const std::optional<QImage> icon = co_await find();
            // The presenter may have been destroyed while the search was suspended, so it is
            // checked before it is touched.
            if (icon && self && !cancel.stop_requested())
                self->setStoreIcon(*icon);
        });
}

HeaderPresenter::Face HeaderPresenter::face() const
{
    // Filled once here, the list answers every installableUpdates() call made by the getters
    // below. The guard empties it after the result is built, so later calls outside face() see
    // current data.
    m_installable = installableUpdates();
    const auto forget = qScopeGuard([this] { m_installable.reset(); });
    return {.rescan = {showsRescan(), stamp(), scanning(), scanProgress()},
            .stopAll = showsStopAll(),
            .updating = {updating(), updatingTitle(), queueProgress()},
            .updateButton = {showsUpdateButtonNow(), updateButtonTitle(), updateButtonIcon(), updateButtonEnabled(),
                             storeOnlyUpdates()}};
}

void HeaderPresenter::refresh()
{
    const Face next = face();
    // The new face is stored before any signal goes out, so a handler that leads back into
    // refresh() compares against current values and does not repeat the same signals.
    const Face last = std::exchange(m_face, next);
    if (next.rescan != last.rescan)
        Q_EMIT rescanChanged();
    if (next.stopAll != last.stopAll)
        Q_EMIT stopAllChanged();
    if (next.updating != last.updating)
        Q_EMIT updatingChanged();
    if (next.updateButton != last.updateButton)
        Q_EMIT updateButtonChanged();
}

HeaderPresenter::~HeaderPresenter()
{
    m_storeIconTask.cancel();
}

void HeaderPresenter::setStoreIcon(const QImage &icon)
{
    // A data address keeps the view's button free of an image provider for one small picture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An icon that is null or cannot be encoded leaves the previous address in place and sends no
    // signal.
    if (icon.isNull() || !icon.save(&buffer, "PNG"))
        return;
    m_storeIcon = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    Q_EMIT storeIconChanged();
}

QList<AppRecord> HeaderPresenter::installableUpdates() const
{
    if (m_installable)
        return *m_installable;
    return UpdateEligibility::installableUpdates(m_model->pendingUpdates(), m_model->jobs(), m_storeTool);
}

bool HeaderPresenter::storeOnlyUpdates() const
{
    const QList<AppRecord> pending = m_model->pendingUpdates();
    // One installable update is enough to make this false, as is having nothing pending; all_of
    // alone would answer true for an empty list.
    if (pending.isEmpty() || !installableUpdates().isEmpty())
        return false;
    return std::all_of(pending.cbegin(), pending.cend(),
                       [this](const AppRecord &record) { return leftToTheStore(record, m_storeTool); });
}

QList<AppRecord> HeaderPresenter::updateTargets() const
{
    const QList<AppRecord> pending = m_model->pendingUpdates();
    // With only store updates pending there is nothing to tick, so the selection is ignored and
    // all of them are targets.
    if (storeOnlyUpdates())
        return pending;
    QList<AppRecord> targets;
    const IdSet &selection = m_window->selection();
    // Ticked installable updates come first, then the store's regardless of selection: with five
    // installable, two of them ticked, and one for the store, three targets result.
    for (const AppRecord &record : installableUpdates())
        if (selection.contains(record.id()))
            targets.append(record);
    for (const AppRecord &record : pending)
        if (leftToTheStore(record, m_storeTool))
            targets.append(record);
    return targets;
}

bool HeaderPresenter::onUpdates() const
{
    return m_window->tab() == SheetTab::Updates;
}

bool HeaderPresenter::showsStopAll() const
{
    const QList<UpdateJob> &jobs = m_model->jobs();
    if (!onUpdates() || jobs.size() < 2)
        return false;
    // One cancellable job among them is enough to offer the control.
    return std::any_of(jobs.cbegin(), jobs.cend(),
                       [this](const UpdateJob &job) { return m_model->services().canCancel(job.id); });
}

bool HeaderPresenter::updating() const
{
    // Ticking another installable app while jobs run creates a target, which ends this state and
    // brings the button back in the pill's place.
    return onUpdates() && m_model->isBusy() && updateTargets().isEmpty();
}

bool HeaderPresenter::showsUpdateButton() const
{
    return onUpdates() && !m_window->showsFirstScan() && !m_model->rollbackJob()
           && (!installableUpdates().isEmpty() || storeOnlyUpdates());
}

QString HeaderPresenter::stamp() const
{
    return m_model->lastCheckText();
}

bool HeaderPresenter::scanning() const
{
    return m_model->phase() == QuillmossModel::Phase::scanning;
}

QString HeaderPresenter::busyLabel() const
{
    return QCoreApplication::translate("Quillmoss", "Checking for updates");
}

std::optional<double> HeaderPresenter::scanProgress() const
{
    const ProgressPair progress = m_model->scanProgress();
    // An unknown total gives no value and also keeps the division below away from zero; 3 of 12
    // gives 0.25.
    if (progress.total < 1)
        return std::nullopt;
    return static_cast<double>(progress.done) / progress.total;
}

QVariant HeaderPresenter::scanProgressValue() const
{
    const std::optional<double> progress = scanProgress();
    return progress ? QVariant(*progress) : QVariant();
}

QString HeaderPresenter::updatingTitle() const
{
    const auto count = static_cast<qlonglong>(m_model->jobs().size());
    if (count == 1)
        return QCoreApplication::translate("Quillmoss", "Updating");
    const QLocale locale = m_model->appLocale();
    // Counts the job in progress, capped at the total: two finished of five reads "Updating 3 of
    // 5", and five finished stays at 5 instead of reaching 6.
    const qlonglong current = std::min<qlonglong>(m_model->finishedJobCount() + 1, count);
    return QCoreApplication::translate("Quillmoss", "Updating %1 of %2")
        .arg(locale.toString(current), locale.toString(count));
}

double HeaderPresenter::queueProgress() const
{
    return m_model->queueProgress();
}

QString HeaderPresenter::updateButtonTitle() const
{
    if (storeOnlyUpdates())
        return QCoreApplication::translate("Quillmoss", "Open the App Store");
    const qsizetype targets = updateTargets().size();
    const qsizetype installable = installableUpdates().size();
    // Comparing with the pending count matters: with three installable, two ticked, and one store
    // update, targets and installable are both 3, but 4 are pending, so the title is "Update 3",
    // not "Update all".
    if (targets == installable && installable == m_model->pendingUpdates().size())
        return QCoreApplication::translate("Quillmoss", "Update all");
    if (targets > 0)
        return QCoreApplication::translate("Quillmoss", "Update %1")
            .arg(m_model->appLocale().toString(static_cast<qlonglong>(targets)));
    return QCoreApplication::translate("Quillmoss", "Select apps to update");
}

QString HeaderPresenter::updateButtonIcon() const
{
    return storeOnlyUpdates() ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.to.line");
}

bool HeaderPresenter::updateButtonEnabled() const
{
    return storeOnlyUpdates() || !updateTargets().isEmpty();
}

void HeaderPresenter::runUpdateButton()
{
    // Targets are gathered anew at the click, not taken from the last face. An unset callback is
    // skipped, since calling an empty std::function throws.
    if (m_updateSelected)
        m_updateSelected(updateTargets());
}

void HeaderPresenter::stopAll()
{
    m_model->cancelAllUpdates();
}

void HeaderPresenter::rescan()
{
    m_model->requestFreshScan();
}

} // namespace quillmoss

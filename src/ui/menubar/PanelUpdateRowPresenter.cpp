/*
 * Presents one pending update as a panel row: its texts come from the stored record, its progress
 * and status from the model by the record's id. Presses go to the queue, or open the window on its
 * updates page. Changes in the model and new records both end in `changed`, on which views read
 * the row again.
 */
#include "ui/menubar/PanelUpdateRowPresenter.h"

#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "ui/menubar/QueueActions.h"

#include <algorithm>

namespace quillmoss {

PanelUpdateRowPresenter::PanelUpdateRowPresenter(Services services, AppRecord record, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_record(std::move(record))
{
    // The three signals need the same signature, or the type of the braced list can't be deduced.
    for (const auto input :
         {&QuillmossModel::jobsChanged, &QuillmossModel::updatedIDsChanged, &QuillmossModel::failedChanged})
        connect(&m_services.model, input, this, &PanelUpdateRowPresenter::changed);
}

void PanelUpdateRowPresenter::setRecord(const AppRecord &record)
{
    m_record = record;
    Q_EMIT changed();
}

QString PanelUpdateRowPresenter::name() const
{
    return m_services.model.displayName(m_record.app);
}

QString PanelUpdateRowPresenter::versionLine() const
{
    return m_record.app.shortVersion + QStringLiteral(" → ") + m_record.updateVersionText();
}

QString PanelUpdateRowPresenter::iconPath() const
{
    return m_record.app.path.toLocalFile();
}

QString PanelUpdateRowPresenter::control() const
{
    switch (m_services.model.rowStatus(m_record.id())) {
    case QuillmossModel::RowStatus::idle:
        // Only an idle row depends on the record: it offers the update if the app can install it,
        // and otherwise a way to open it.
        return m_record.canUpdateInApp() ? QStringLiteral("offer") : QStringLiteral("open");
    case QuillmossModel::RowStatus::queued:
        return QStringLiteral("queued");
    case QuillmossModel::RowStatus::downloading:
        return QStringLiteral("downloading");
    case QuillmossModel::RowStatus::installing:
        return QStringLiteral("installing");
    case QuillmossModel::RowStatus::updated:
        return QStringLiteral("updated");
    case QuillmossModel::RowStatus::failed:
        break;
    }
    return QStringLiteral("failed");
}

QString PanelUpdateRowPresenter::updateLabel() const
{
    return localizedInAppLanguage("Update %1").arg(name());
}

// An unknown size still shows a sliver of bar; bytes beyond the total fill it.
double PanelUpdateRowPresenter::downloadFraction() const
{
    const QList<UpdateJob> &jobs = m_services.model.jobs();
    const auto job =
        std::find_if(jobs.begin(), jobs.end(), [this](const UpdateJob &each) { return each.id == m_record.id(); });
    // Covers a row without a job and also keeps zero out of the division below. With a known
    // total, 30 of 120 bytes give 0.25, and 150 of 120 give 1.0.
    if (job == jobs.end() || job->totalBytes <= 0)
        return 0.05;
    return std::min(1.0, double(job->receivedBytes) / double(job->totalBytes));
}

bool PanelUpdateRowPresenter::showsStop() const
{
    // Builds on control(), so an installing row shows no stop; for the other two the queue has the
    // last word.
    const QString status = control();
    return (status == u"queued" || status == u"downloading") && m_services.queue.canCancel(m_record.id());
}

QString PanelUpdateRowPresenter::failureMessage() const
{
    return m_services.model.lastFailureMessage(m_record.id()).value_or(QString());
}

void PanelUpdateRowPresenter::update()
{
    // Hands over the record last given by setRecord, not the one the row was made with.
    m_services.queue.updateApp(m_record);
}

void PanelUpdateRowPresenter::stop()
{
    m_services.queue.cancelUpdate(m_record.id());
}

void PanelUpdateRowPresenter::openInQuillmoss()
{
    // The page is chosen before the window is asked to open, and set only if it differs.
    if (m_services.model.pendingPage() != SheetTab::Updates)
        m_services.model.setPendingPage(SheetTab::Updates);
    if (m_services.openSheet)
        m_services.openSheet();
}

} // namespace quillmoss

/*
 * Keeps one row presenter per pending app id in a hash. presenterFor fills it on demand from the
 * model's pending updates, and followPending passes new records to the kept rows and drops the
 * rest. Services must be set before a row can be made.
 */
#include "ui/menubar/PanelRowListModel.h"

#include "model/QuillmossModel.h"

#include <QJSEngine>

namespace quillmoss {

PanelRowListModel::PanelRowListModel(QObject *parent)
    : PresenterRowListModel("appId", parent)
{}

void PanelRowListModel::setServices(PanelUpdateRowPresenter::Services services)
{
    m_services.emplace(std::move(services));
}

void PanelRowListModel::followPending(const QList<AppRecord> &pending)
{
    QHash<QString, AppRecord> byID;
    for (const AppRecord &record : pending)
        byID.insert(record.id(), record);
    // erase already returns the next position, so only the branch that keeps a row advances.
    for (auto it = m_presenters.begin(); it != m_presenters.end();) {
        if (const auto found = byID.constFind(it.key()); found != byID.constEnd()) {
            it.value()->setRecord(*found);
            ++it;
        } else {
            // Deletion waits for the event loop, as views may still be using the row during this
            // call.
            it.value()->deleteLater();
            it = m_presenters.erase(it);
        }
    }
}

void PanelRowListModel::refreshRows()
{
    for (PanelUpdateRowPresenter *row : std::as_const(m_presenters))
        Q_EMIT row->changed();
}

PanelUpdateRowPresenter *PanelRowListModel::presenterFor(const QString &appId) const
{
    if (PanelUpdateRowPresenter *kept = m_presenters.value(appId))
        return kept;
    if (!m_services)
        return nullptr;
    for (const AppRecord &record : m_services->model.pendingUpdates()) {
        if (record.id() != appId)
            continue;
        auto *row = new PanelUpdateRowPresenter(*m_services, record, const_cast<PanelRowListModel *>(this));
        // The list owns it: the views that read it must never collect it.
        QJSEngine::setObjectOwnership(row, QJSEngine::CppOwnership);
        m_presenters.insert(appId, row);
        return row;
    }
    return nullptr;
}

} // namespace quillmoss

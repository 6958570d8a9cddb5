#pragma once

#include "records/AppRecord.h"
#include "ui/foundation/PresenterRowListModel.h"
#include "ui/menubar/PanelUpdateRowPresenter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// The panel's pending rows that show, by their app ids, each with the presenter of its row. A
// row's presenter is made the first time it is asked for and kept while its app is pending,
// shown or not, so a row that leaves the list and comes back keeps its state.
class PanelRowListModel : public quillmoss::PresenterRowListModel
{
    Q_OBJECT

public:
    static constexpr int AppIdRole = IdRole;

    explicit PanelRowListModel(QObject *parent = nullptr);

    // What the rows' presenters are made over; everything in it must outlive the list. Without
    // it no row has a presenter.
    void setServices(PanelUpdateRowPresenter::Services services);
    // The pending updates now: a kept row follows its app's record, and the row of an app that
    // is no longer pending goes.
    void followPending(const QList<AppRecord> &pending);
    // Every kept row tells its views to read it again.
    void refreshRows();
    // The row of a pending app, made on first call; none for an app that is not pending.
    PanelUpdateRowPresenter *presenterFor(const QString &appId) const;

protected:
    QObject *rowPresenter(const QString &id) const override { return presenterFor(id); }

private:
    std::optional<PanelUpdateRowPresenter::Services> m_services;
    // Made on demand by the const readers.
    mutable QHash<QString, PanelUpdateRowPresenter *> m_presenters;
};

} // namespace quillmoss

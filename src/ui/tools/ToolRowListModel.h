#pragma once

#include "ui/foundation/PresenterRowListModel.h"

#include <QHash>

namespace quillmoss {

class QuillmossModel;
class ToolCenter;
class ToolRowPresenter;

// A tool card's rows that match the page's query, by their ids, each with the presenter that
// reads the rest of the row from the tool center. A row's presenter is made the first time it
// is asked for, follows its row's latest listing and lives as long as the list, so a view that
// outlives the row's listing keeps what it showed last.
class ToolRowListModel : public quillmoss::PresenterRowListModel
{
    Q_OBJECT

public:
    static constexpr int RowIdRole = IdRole;

    explicit ToolRowListModel(QObject *parent = nullptr);

    // What the rows' presenters read; both must outlive the list. Without them no row has a
    // presenter.
    void setSources(ToolCenter &center, const QuillmossModel &model);
    // The presenter of the row with this id; none without sources or while no manager lists
    // the row.
    ToolRowPresenter *presenterFor(const QString &rowID) const;

protected:
    QObject *rowPresenter(const QString &id) const override;

private:
    ToolCenter *m_center = nullptr;
    const QuillmossModel *m_model = nullptr;
    // Made on demand by the const readers.
    mutable QHash<QString, ToolRowPresenter *> m_presenters;
};

} // namespace quillmoss

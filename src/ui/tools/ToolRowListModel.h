#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QHash>

namespace quillmoss {

class QuillmossModel;
class ToolCenter;
class ToolRowPresenter;

// A tool card's rows that match the page's query, by their ids, each with the presenter that
// reads the rest of the row from the tool center. A row's presenter is made the first time it
// is asked for, follows its row's latest listing and lives as long as the list, so a view that
// outlives the row's listing keeps what it showed last.
class ToolRowListModel : public KeyedListModel
{
    Q_OBJECT

public:
    enum Role { RowIdRole = Qt::UserRole + 1, RowRole };

    struct Row {
        QString id;

        friend bool operator==(const Row &, const Row &) = default;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList rowIDs() const;
    void setRowIDs(const QStringList &ids);

    // What the rows' presenters read; both must outlive the list. Without them no row has a
    // presenter.
    void setSources(ToolCenter &center, const QuillmossModel &model);
    // The presenter of the row with this id; none without sources or while no manager lists
    // the row.
    ToolRowPresenter *presenterFor(const QString &rowID) const;

private:
    QList<Row> m_rows;
    ToolCenter *m_center = nullptr;
    const QuillmossModel *m_model = nullptr;
    // Made on demand by the const readers.
    mutable QHash<QString, ToolRowPresenter *> m_presenters;
};

} // namespace quillmoss

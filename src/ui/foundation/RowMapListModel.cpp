/*
 * Serves presenter-written maps to a view under two roles, the id and the whole map. `setRows`
 * builds the next rows and hands them with the current ones to the inherited `follow`, while the
 * other methods only read `m_rows`.
 */
#include "ui/foundation/RowMapListModel.h"

namespace quillmoss {

int RowMapListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> RowMapListModel::roleNames() const
{
    return {{RowIdRole, "rowId"}, {RowRole, "row"}};
}

QVariant RowMapListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case RowIdRole:
        return row.id;
    case RowRole:
        return row.row;
    default:
        return {};
    }
}

void RowMapListModel::setRows(const QVariantList &rows)
{
    QList<Row> next;
    next.reserve(rows.size());
    for (const QVariant &row : rows) {
        // The id is copied out as the row's key and also stays in the map. A map without one gets
        // an empty id, so at most one such row keeps the ids unique.
        const QVariantMap map = row.toMap();
        next.append({map.value(QStringLiteral("id")).toString(), map});
    }
    follow(m_rows, next);
}

} // namespace quillmoss

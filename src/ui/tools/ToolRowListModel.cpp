#include "ui/tools/ToolRowListModel.h"

namespace quillmoss {

int ToolRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> ToolRowListModel::roleNames() const
{
    return {{RowIdRole, "rowId"}};
}

QVariant ToolRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != RowIdRole)
        return {};
    return m_rows.at(index.row()).id;
}

QStringList ToolRowListModel::rowIDs() const
{
    QStringList ids;
    for (const Row &row : m_rows)
        ids.append(row.id);
    return ids;
}

void ToolRowListModel::setRowIDs(const QStringList &ids)
{
    QList<Row> rows;
    for (const QString &id : ids)
        rows.append({id});
    follow(m_rows, rows);
}

} // namespace quillmoss

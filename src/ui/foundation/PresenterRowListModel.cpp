/*
 * Stores nothing but the ids of its rows and asks the subclass for a presenter each time `row` is
 * read, while new ids are handed to follow() together with the current rows.
 */
#include "ui/foundation/PresenterRowListModel.h"

namespace quillmoss {

PresenterRowListModel::PresenterRowListModel(QByteArray idRoleName, QObject *parent)
    : KeyedListModel(parent)
    , m_idRoleName(std::move(idRoleName))
{}

int PresenterRowListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> PresenterRowListModel::roleNames() const
{
    return {{IdRole, m_idRoleName}, {RowRole, "row"}};
}

QVariant PresenterRowListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index that is out of range, nested or from another model before at() is
    // reached, which requires a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &id = m_rows.at(index.row()).id;
    switch (role) {
    case IdRole:
        return id;
    case RowRole:
        return QVariant::fromValue(rowPresenter(id));
    default:
        return {};
    }
}

QStringList PresenterRowListModel::rowIDs() const
{
    QStringList ids;
    for (const Row &row : m_rows)
        ids.append(row.id);
    return ids;
}

void PresenterRowListModel::setRowIDs(const QStringList &ids)
{
    QList<Row> rows;
    for (const QString &id : ids)
        rows.append({id});
    follow(m_rows, rows);
}

} // namespace quillmoss

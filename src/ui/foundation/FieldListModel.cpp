/*
 * Serves a list of maps as model rows with one role for each field. A field's place in m_fields
 * fixes its role number, which roleNames() hands out and data() turns back into the place.
 * setRows() builds the next rows and leaves the row signals to follow().
 */
#include "ui/foundation/FieldListModel.h"

namespace quillmoss {

FieldListModel::FieldListModel(QByteArrayList fields, QString idField, QObject *parent)
    : KeyedListModel(parent)
    , m_fields(std::move(fields))
    , m_idField(std::move(idField))
{}

int FieldListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> FieldListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int at = 0; at < m_fields.size(); ++at)
        names.insert(Qt::UserRole + 1 + at, m_fields.at(at));
    return names;
}

QVariant FieldListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The first field has role Qt::UserRole + 1 and gives 0 here; Qt::DisplayRole gives a negative
    // number and is refused below.
    const int field = role - Qt::UserRole - 1;
    if (field < 0 || field >= m_fields.size())
        return {};
    return m_rows.at(index.row()).fields.value(QString::fromUtf8(m_fields.at(field)));
}

void FieldListModel::setRows(const QVariantList &rows)
{
    QList<Row> next;
    next.reserve(rows.size());
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        const QString id = m_idField.isEmpty() ? QString::number(next.size()) : map.value(m_idField).toString();
        next.append({id, map});
    }
    // Taken before follow() rewrites m_rows, so that a change of values alone emits no
    // countChanged().
    const qsizetype before = m_rows.size();
    follow(m_rows, next);
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

} // namespace quillmoss

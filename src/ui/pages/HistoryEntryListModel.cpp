/*
 * Serves one day's rows to a Qt view as a flat list, giving each row by its id or as one whole
 * value.
 */
#include "ui/pages/HistoryEntryListModel.h"

namespace quillmoss {

int HistoryEntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QHash<int, QByteArray> HistoryEntryListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"}, {RowRole, "row"}};
}

QVariant HistoryEntryListModel::data(const QModelIndex &index, int role) const
{
    // The check also turns away a row past the end, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case RowRole:
        return QVariant::fromValue(entry);
    default:
        return {};
    }
}

void HistoryEntryListModel::setEntries(const QList<Entry> &entries)
{
    follow(m_entries, entries);
}

} // namespace quillmoss

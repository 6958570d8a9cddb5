/*
 * Lists the days and gives each a lasting model of its own rows. setDays() fills the row models
 * first, then brings the headings into line, and last drops the models of days no longer listed;
 * data() joins the two by day id.
 */
#include "ui/pages/HistoryDayListModel.h"

#include <QSet>

namespace quillmoss {

int HistoryDayListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_days.size());
}

QHash<int, QByteArray> HistoryDayListModel::roleNames() const
{
    return {{DayRole, "day"}, {LabelRole, "label"}, {EntriesRole, "entries"}};
}

QVariant HistoryDayListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Heading &day = m_days.at(index.row());
    switch (role) {
    case DayRole:
        return day.id;
    case LabelRole:
        return day.label;
    case EntriesRole:
        return QVariant::fromValue<QObject *>(m_entries.value(day.id));
    default:
        return {};
    }
}

void HistoryDayListModel::setDays(const QList<Day> &days)
{
    // A day that comes has its rows before it is shown; a day that goes keeps them until it is gone.
    QList<Heading> headings;
    QSet<QString> listed;
    for (const Day &day : days) {
        // The reference points into the hash, where a new day starts as null, so the assignment
        // below stores the new model there.
        HistoryEntryListModel *&entries = m_entries[day.id];
        if (!entries)
            entries = new HistoryEntryListModel(this);
        entries->setEntries(day.entries);
        headings.append({day.id, day.label});
        listed.insert(day.id);
    }
    follow(m_days, headings);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // Deletion waits for the event loop, so a view still letting go of the day does not hold a
        // dead pointer meanwhile.
        it.value()->deleteLater();
        it = m_entries.erase(it);
    }
}

} // namespace quillmoss

#pragma once

#include "ui/foundation/KeyedListModel.h"
#include "ui/pages/HistoryEntryListModel.h"

#include <QHash>

namespace quillmoss {

// The History page's days, newest first, each with its own model of rows. A day keeps its rows'
// model while it stays listed, so the rows inside it move and change in place.
class HistoryDayListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT

public:
    enum Role { DayRole = Qt::UserRole + 1, LabelRole, EntriesRole };

    struct Day {
        // The day as an ISO date.
        QString id;
        QString label;
        QList<HistoryEntryListModel::Entry> entries;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDays(const QList<Day> &days);
    // The rows of a listed day, null for a day not listed.
    HistoryEntryListModel *entriesOf(const QString &day) const { return m_entries.value(day); }

private:
    struct Heading {
        QString id;
        QString label;

        friend bool operator==(const Heading &, const Heading &) = default;
    };

    QList<Heading> m_days;
    QHash<QString, HistoryEntryListModel *> m_entries;
};

} // namespace quillmoss

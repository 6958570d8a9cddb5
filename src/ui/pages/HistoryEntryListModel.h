/*
 * Declares a flat list of HistoryLine rows that its owner hands over whole through setEntries()
 * and that views read by role.
 */
#pragma once

#include "ui/foundation/KeyedListModel.h"
#include "ui/pages/HistoryLine.h"

#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The rows of one day on the History page, newest first.
class HistoryEntryListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")

public:
    // Numbered from above Qt::UserRole, where an application's own roles start; RowRole hands out
    // the whole HistoryLine.
    enum Role { EntryIdRole = Qt::UserRole + 1, RowRole };

    using Entry = HistoryLine;

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Entry> &entries() const { return m_entries; }
    void setEntries(const QList<Entry> &entries);

private:
    QList<Entry> m_entries;
};

} // namespace quillmoss

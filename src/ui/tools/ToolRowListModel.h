#pragma once

#include "ui/foundation/KeyedListModel.h"

namespace quillmoss {

// A tool card's rows that match the page's query, by their ids; each row's presenter reads
// the rest from the tool center.
class ToolRowListModel : public KeyedListModel
{
    Q_OBJECT

public:
    enum Role { RowIdRole = Qt::UserRole + 1 };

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

private:
    QList<Row> m_rows;
};

} // namespace quillmoss

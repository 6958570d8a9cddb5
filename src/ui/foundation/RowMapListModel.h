#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QVariantList>
#include <QVariantMap>

namespace quillmoss {

// A list of rows whose delegate reads one map of fields the presenter writes for it: {rowId,
// row}. The rows are told one by one as they come, go, move or change, by the map's `id`.
class RowMapListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT

public:
    enum Role { RowIdRole = Qt::UserRole + 1, RowRole };

    struct Row {
        QString id;
        QVariantMap row;

        friend bool operator==(const Row &, const Row &) = default;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Maps, each with a unique `id`.
    void setRows(const QVariantList &rows);

private:
    QList<Row> m_rows;
};

} // namespace quillmoss

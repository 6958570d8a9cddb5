#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QByteArrayList>
#include <QVariantList>
#include <QVariantMap>

namespace quillmoss {

// A small list of rows, each a map of fields, whose delegate reads every field as a role of its
// name. The fields are fixed when the list is made; a field a row lacks reads as undefined.
// A new list is told row by row: by the id field where the rows have one, else by position, so
// a longer list inserts at its end, a shorter one removes there and the rest change in place.
class FieldListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `idField` empty: the rows are named by their positions.
    explicit FieldListModel(QByteArrayList fields, QString idField = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // Maps, each with its fields.
    void setRows(const QVariantList &rows);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        QString id;
        QVariantMap fields;

        friend bool operator==(const Row &, const Row &) = default;
    };

    QByteArrayList m_fields;
    QString m_idField;
    QList<Row> m_rows;
};

} // namespace quillmoss

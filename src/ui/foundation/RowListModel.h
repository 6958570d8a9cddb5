#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <concepts>
#include <utility>

namespace quillmoss {

// What every typed row list shares, so QML sees one `count` and one role `row` whatever the row.
class RowListModelBase : public quillmoss::KeyedListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RowList)
    QML_UNCREATABLE("Made by its presenter")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    using KeyedListModel::KeyedListModel;

    QHash<int, QByteArray> roleNames() const override { return {{RowRole, "row"}}; }
    virtual int count() const = 0;

Q_SIGNALS:
    void countChanged();
};

// A row type that names itself: its `id` tells it apart from the other rows of its list.
template <typename Row>
concept IdentifiedRow = requires(const Row &row)
{
    {
        row.id
        } -> std::convertible_to<QString>;
};

// A list of rows of one Q_GADGET type, which a delegate reads whole and typed as
// `required property <row type> row`. A new list is told to the view row by row: by each row's
// `id` where the row type has one, else by position, so a longer list inserts at its end, a
// shorter one removes there and the rest change in place.
template <typename Row>
requires std::equality_comparable<Row>
class RowListModel final : public quillmoss::RowListModelBase
{
public:
    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != RowRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return QVariant::fromValue(m_rows.at(index.row()).row);
    }

    int count() const override { return int(m_rows.size()); }
    const Row &at(int index) const { return m_rows.at(index).row; }

    QList<Row> rows() const
    {
        QList<Row> rows;
        rows.reserve(m_rows.size());
        for (const Keyed &keyed : m_rows)
            rows.append(keyed.row);
        return rows;
    }

    void setRows(const QList<Row> &rows)
    {
        QList<Keyed> next;
        next.reserve(rows.size());
        for (const Row &row : rows) {
            if constexpr (IdentifiedRow<Row>)
                next.append({QString(row.id), row});
            else
                next.append({QString::number(next.size()), row});
        }
        const qsizetype before = m_rows.size();
        follow(m_rows, next);
        if (m_rows.size() != before)
            Q_EMIT countChanged();
    }

private:
    struct Keyed {
        QString id;
        Row row;

        friend bool operator==(const Keyed &, const Keyed &) = default;
    };

    QList<Keyed> m_rows;
};

} // namespace quillmoss

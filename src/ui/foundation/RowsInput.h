#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

namespace quillmoss {

// Rows a view hands to its presenter: either a list model, read as maps of its named roles (a
// typed row list's rows as maps of their fields) and read again whenever it changes, or a plain
// list of maps, taken as it is (a view's own literal).
class RowsInput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What was given, as given.
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    const QVariantList &rows() const { return m_rows; }

Q_SIGNALS:
    // The rows read differently from before.
    void rowsChanged();

private:
    void follow(QAbstractItemModel *model);
    void read();

    QVariant m_value;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    QVariantList m_rows;
};

} // namespace quillmoss

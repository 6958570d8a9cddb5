/*
 * Turns whatever a view hands over into one plain list of maps. `setValue` keeps the value,
 * follows it if it is an item model and then reads it; later model signals lead straight back to
 * `read`. `read` rebuilds all rows each time and signals only when the result differs, so a model
 * change that alters no role value stays silent.
 */
#include "ui/foundation/RowsInput.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QVariantMap>

namespace quillmoss {

namespace {

// A typed row (a gadget) is read by its fields; any other value stands as it is under its role.
void insertRole(QVariantMap &row, const QByteArray &role, const QVariant &value)
{
    const QMetaObject *gadget =
        value.metaType().flags().testFlag(QMetaType::IsGadget) ? value.metaType().metaObject() : nullptr;
    if (!gadget) {
        row.insert(QString::fromUtf8(role), value);
        return;
    }
    // Starting at the property offset takes the fields the gadget type declares itself and leaves
    // out those of a base gadget. The role's own name is not added to the map.
    for (int at = gadget->propertyOffset(); at < gadget->propertyCount(); ++at) {
        const QMetaProperty field = gadget->property(at);
        row.insert(QString::fromUtf8(field.name()), field.readOnGadget(value.constData()));
    }
}

} // namespace

void RowsInput::setValue(const QVariant &value)
{
    m_value = value;
    // A value that is no object, or an object that is no item model, casts to null here, which
    // ends the following of an earlier model. This comes before the read, which looks at `m_model`
    // first.
    follow(qobject_cast<QAbstractItemModel *>(value.value<QObject *>()));
    read();
}

void RowsInput::follow(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    // The old model may live on, so its connections are cut; otherwise its changes would still
    // cause reads here.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_model = model;
    if (!model)
        return;
    const auto reread = [this] { read(); };
    m_connections = {
        connect(model, &QAbstractItemModel::dataChanged, this, reread),
        connect(model, &QAbstractItemModel::rowsInserted, this, reread),
        connect(model, &QAbstractItemModel::rowsRemoved, this, reread),
        connect(model, &QAbstractItemModel::rowsMoved, this, reread),
        connect(model, &QAbstractItemModel::modelReset, this, reread),
        connect(model, &QAbstractItemModel::layoutChanged, this, reread),
        // A model that goes leaves no rows behind.
        connect(model, &QObject::destroyed, this, [this] { setValue({}); }),
    };
}

void RowsInput::read()
{
    QVariantList rows;
    if (m_model) {
        const QHash<int, QByteArray> roles = m_model->roleNames();
        for (int at = 0; at < m_model->rowCount(); ++at) {
            const QModelIndex index = m_model->index(at, 0);
            QVariantMap row;
            for (auto role = roles.begin(); role != roles.end(); ++role)
                insertRole(row, role.value(), index.data(role.key()));
            rows.append(row);
        }
    } else if (m_value.metaType() == QMetaType::fromType<QJSValue>()) {
        // An array written in QML or JavaScript can arrive wrapped as a `QJSValue`, which has to
        // be unwrapped before it can be read as a list.
        rows = m_value.value<QJSValue>().toVariant().toList();
    } else if (m_value.metaType() == QMetaType::fromType<QVariantList>()) {
        rows = m_value.toList();
    }
    // Any other kind of value, an empty one included, leaves `rows` empty, so clearing the value
    // signals only if there were rows before.
    if (rows == m_rows)
        return;
    m_rows = rows;
    Q_EMIT rowsChanged();
}

} // namespace quillmoss

#include "support/ModelSignalLog.h"

namespace quillmoss::test {

namespace {

QString span(const char *kind, int first, int last)
{
    return QStringLiteral("%1 %2-%3").arg(QLatin1String(kind)).arg(first).arg(last);
}

} // namespace

ModelSignalLog::ModelSignalLog(QAbstractItemModel &model)
{
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { steps.append(span("remove", first, last)); });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { steps.append(span("insert", first, last)); });
    connect(&model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int, const QModelIndex &, int before) {
                steps.append(QStringLiteral("move %1>%2").arg(first).arg(before));
            });
    connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        steps.append(span("change", from.row(), to.row()));
    });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { steps.append(QStringLiteral("reset")); });
}

QStringList roleColumn(const QAbstractItemModel &model, const QByteArray &role)
{
    const int key = model.roleNames().key(role, -1);
    QStringList values;
    for (int at = 0; at < model.rowCount(); ++at)
        values.append(model.index(at, 0).data(key).toString());
    return values;
}

} // namespace quillmoss::test

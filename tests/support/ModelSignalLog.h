#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

namespace quillmoss::test {

// What a list model told its views, in order, as "remove 0-1", "move 2>0", "insert 1-1",
// "change 3-4" and "reset", with the rows' first and last positions as the signals give them
// (a move names its source row and the row it goes before).
class ModelSignalLog : public QObject
{
    Q_OBJECT

public:
    explicit ModelSignalLog(QAbstractItemModel &model);

    QStringList steps;
};

// One role of every row, as text.
QStringList roleColumn(const QAbstractItemModel &model, const QByteArray &role);

} // namespace quillmoss::test

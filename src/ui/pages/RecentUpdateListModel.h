#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The Updates page's "Updated recently" lines, newest first, one per history entry.
class RecentUpdateListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        NameRole,
        FromRole,
        ToRole,
        DayRole,
        IconPathRole,
        ChangeLabelRole,
    };

    struct Line {
        // The history entry's id.
        QString id;
        QString name;
        QString from;
        QString to;
        QString day;
        // Empty leaves a clear square where the icon goes.
        QString iconPath;
        QString changeLabel;

        friend bool operator==(const Line &, const Line &) = default;
    };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Line> &lines() const { return m_lines; }
    void setLines(const QList<Line> &lines);

private:
    QList<Line> m_lines;
};

} // namespace quillmoss

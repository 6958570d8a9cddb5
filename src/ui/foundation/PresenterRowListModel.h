#pragma once

#include "ui/foundation/KeyedListModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmoss {

// A list of rows known by their ids, each with the presenter that reads the rest of its row:
// roles {<id role>, row}. The list follows new ids row by row; a subclass makes and keeps the
// presenters, so how long one lives is the subclass's rule.
class PresenterRowListModel : public quillmoss::KeyedListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, RowRole };

    // `idRoleName` is the name views read the id by.
    explicit PresenterRowListModel(QByteArray idRoleName, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList rowIDs() const;
    void setRowIDs(const QStringList &ids);

protected:
    // The presenter of the row with this id, or none.
    virtual QObject *rowPresenter(const QString &id) const = 0;

private:
    struct Row {
        QString id;

        friend bool operator==(const Row &, const Row &) = default;
    };

    QByteArray m_idRoleName;
    QList<Row> m_rows;
};

} // namespace quillmoss

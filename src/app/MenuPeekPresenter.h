#pragma once

#include "app/PeekEntry.h"
#include "records/AppRecord.h"
#include "ui/foundation/RowListModel.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class QuillmossModel;

// The rows of the menu bar panel in miniature that the What's New sheet draws from the user's
// own apps: the pending updates first, filled up to three with other apps by name. Each row's
// state (downloading, waiting, offering an update) is fixed by its place. Main thread.
class MenuPeekPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its sheet's presenter")
    // The rows of `rows()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
public:
    static constexpr int shownRows = 3;

    // `model` must outlive it.
    explicit MenuPeekPresenter(const QuillmossModel &model, QObject *parent = nullptr);

    // The records the preview shows, in order.
    QList<AppRecord> menuList() const;
    QList<PeekEntry> rows() const;
    QAbstractItemModel *rowModel() { return &m_rowModel; }

Q_SIGNALS:
    void rowsChanged();

private:
    QList<AppRecord> sortedByName(QList<AppRecord> records) const;

    const QuillmossModel &m_model;
    RowListModel<PeekEntry> m_rowModel;
};

} // namespace quillmoss

#pragma once

#include "records/AppRecord.h"
#include "ui/foundation/FieldListModel.h"

#include <QList>
#include <QObject>
#include <QVariantList>

namespace quillmoss {

class QuillmossModel;

// The rows of the menu bar panel in miniature that the What's New sheet draws from the user's
// own apps: the pending updates first, filled up to three with other apps by name. Each row's
// state (downloading, waiting, offering an update) is fixed by its place. Main thread.
class MenuPeekPresenter final : public QObject
{
    Q_OBJECT
    // Each row as {"id", "iconPath" (a local path), "name", "detail", "kind" (its index)}.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
public:
    static constexpr int shownRows = 3;

    // `model` must outlive it.
    explicit MenuPeekPresenter(const QuillmossModel &model, QObject *parent = nullptr);

    // The records the preview shows, in order.
    QList<AppRecord> menuList() const;
    QVariantList rows() const;
    QAbstractItemModel *rowModel() { return &m_rowModel; }

Q_SIGNALS:
    void rowsChanged();

private:
    QList<AppRecord> sortedByName(QList<AppRecord> records) const;

    const QuillmossModel &m_model;
    FieldListModel m_rowModel{{"id", "iconPath", "name", "detail", "kind"}, QStringLiteral("id")};
};

} // namespace quillmoss

#pragma once

#include "ui/settings/ManualAppMatches.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The search of the picker that adds apps to the manual list: the candidates the query finds,
// in their order, and the list's height, one row per match up to a cap. Made with each picker.
class ManualAppPickerPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A list of ManualAppEntry rows, in display order.
    Q_PROPERTY(QAbstractItemModel *candidates READ candidates WRITE setCandidates NOTIFY candidatesChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The candidates' rows the query finds, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(bool showsNoMatches READ showsNoMatches NOTIFY rowsChanged)
    Q_PROPERTY(qreal listHeight READ listHeight NOTIFY rowsChanged)

public:
    static constexpr qreal rowHeight = 34;
    static constexpr qreal maximumListHeight = 300;

    explicit ManualAppPickerPresenter(QObject *parent = nullptr);

    // One row per match, one for "No matches", never above the cap.
    static qreal listHeightFor(qsizetype rows);

    QAbstractItemModel *candidates() const { return m_candidates; }
    void setCandidates(QAbstractItemModel *candidates);
    QString query() const { return m_matches.query(); }
    void setQuery(const QString &query);
    QAbstractItemModel *rowModel() { return &m_matches; }
    bool showsNoMatches() const { return m_matches.rowCount() == 0; }
    qreal listHeight() const { return listHeightFor(m_matches.rowCount()); }

Q_SIGNALS:
    void candidatesChanged();
    void queryChanged();
    void rowsChanged();

private:
    QPointer<QAbstractItemModel> m_candidates;
    ManualAppMatches m_matches;
};

} // namespace quillmoss

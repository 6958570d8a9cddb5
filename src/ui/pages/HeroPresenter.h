#pragma once

#include "ui/foundation/RowListModel.h"
#include "ui/foundation/RowsInput.h"
#include "ui/pages/HeroLineEntry.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// What a page's headline shows under its two lines and what assistive technology reads of it.
// The caller gives `parts` as maps {text, isLink}, in a list model of those roles or a plain list;
// when parts are given they replace the subline on screen, yet the subline stays the headline's
// accessible value.
class HeroPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lead READ lead WRITE setLead NOTIFY changed)
    Q_PROPERTY(QString scribbled READ scribbled WRITE setScribbled NOTIFY changed)
    Q_PROPERTY(QString subline READ subline WRITE setSubline NOTIFY changed)
    // Read back as the plain list of maps that they were last read as.
    Q_PROPERTY(QVariant parts READ partValue WRITE setPartValue NOTIFY changed)

    Q_PROPERTY(bool showsParts READ showsParts NOTIFY changed)
    Q_PROPERTY(bool showsSubline READ showsSubline NOTIFY changed)
    // The parts as typed rows, in the caller's order.
    Q_PROPERTY(QAbstractItemModel *lineEntries READ lineEntryModel CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY changed)
    // Links must stay reachable; otherwise the headline reads as one element.
    Q_PROPERTY(bool childrenAccessible READ showsParts NOTIFY changed)

public:
    explicit HeroPresenter(QObject *parent = nullptr);

    QString lead() const { return m_lead; }
    void setLead(const QString &lead);
    QString scribbled() const { return m_scribbled; }
    void setScribbled(const QString &scribbled);
    QString subline() const { return m_subline; }
    void setSubline(const QString &subline);
    QVariantList parts() const { return m_parts; }
    void setParts(const QVariantList &parts);
    QVariant partValue() const { return m_parts; }
    void setPartValue(const QVariant &parts);

    bool showsParts() const { return !m_parts.isEmpty(); }
    bool showsSubline() const { return m_parts.isEmpty() && !m_subline.isEmpty(); }
    QList<HeroLineEntry> lineEntries() const;
    QAbstractItemModel *lineEntryModel() { return &m_lineEntryModel; }
    QString accessibleName() const { return m_lead + u' ' + m_scribbled; }
    QString accessibleValue() const { return m_subline; }

Q_SIGNALS:
    void changed();

private:
    QString m_lead;
    QString m_scribbled;
    QString m_subline;
    QVariantList m_parts;
    RowsInput m_partInput;
    RowListModel<HeroLineEntry> m_lineEntryModel;
};

} // namespace quillmoss

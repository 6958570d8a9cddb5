#pragma once

#include "tools/ToolCenter.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The status cell of a tool row that is queued, being updated or just updated: the state word,
// its ink, and the bar under it (a fraction, or none while the update runs). The cell's view
// declares it; it needs nothing of the app.
class ToolRowStatus : public QObject
{
    Q_OBJECT
    // The view of the same name is the module's ToolRowStatus.
    QML_NAMED_ELEMENT(ToolRowStatusPresenter)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // "queued", "updating" or "updated".
    Q_PROPERTY(QString state READ stateName WRITE setStateName NOTIFY stateChanged)
    Q_PROPERTY(QString word READ word NOTIFY stateChanged)
    // Palette entries by name.
    Q_PROPERTY(QString ink READ ink NOTIFY stateChanged)
    Q_PROPERTY(QString fill READ fill NOTIFY stateChanged)
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY stateChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY stateChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY accessibleNameChanged)

public:
    using Kind = ToolCenter::RowState::Kind;

    explicit ToolRowStatus(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    Kind state() const { return m_state; }
    void setState(Kind state);
    QString stateName() const;
    void setStateName(const QString &raw);

    QString word() const;
    QString ink() const;
    QString fill() const;
    bool indeterminate() const { return m_state == Kind::updating; }
    double fraction() const { return m_state == Kind::updated ? 1 : 0; }
    QString accessibleName() const;

Q_SIGNALS:
    void nameChanged();
    // The state and everything drawn from it.
    void stateChanged();
    // The name or the state.
    void accessibleNameChanged();

private:
    QString m_name;
    Kind m_state = Kind::queued;
};

} // namespace quillmoss

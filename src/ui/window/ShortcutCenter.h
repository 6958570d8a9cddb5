#pragma once

#include "ui/window/ShortcutAction.h"

#include <QObject>

#include <optional>

namespace quillmoss {

// The store of the keyboard actions. Code outside the window asks the window for an action by
// setting `pendingAction` and counting `actionID` up: the window performs the pending action on
// every change of the counter, so asking twice for the same action performs it twice.
class ShortcutCenter final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingAction READ pendingActionValue NOTIFY pendingActionChanged)
    Q_PROPERTY(qint64 actionID READ actionID NOTIFY actionIDChanged)
public:
    using QObject::QObject;

    std::optional<ShortcutAction> pendingAction() const { return m_pendingAction; }
    // Signals only on a real change.
    void setPendingAction(std::optional<ShortcutAction> action);
    qint64 actionID() const { return m_actionID; }
    void announceAction();

Q_SIGNALS:
    void pendingActionChanged();
    void actionIDChanged();

private:
    // -1 when none: what views read.
    int pendingActionValue() const { return m_pendingAction ? int(*m_pendingAction) : -1; }

    std::optional<ShortcutAction> m_pendingAction;
    qint64 m_actionID = 0;
};

} // namespace quillmoss

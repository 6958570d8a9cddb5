#pragma once

#include "core/TaskHandle.h"
#include "ui/window/ShortcutAction.h"
#include "ui/window/ShortcutBinding.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>

namespace quillmoss {

class Clock;
class UserDefaults;

// The store of the keyboard shortcuts: the effective binding of every action, saved under
// "customShortcuts", the actions requested from outside the window, and the short toasts that
// confirm them. Code outside the window asks for an action by setting `pendingAction` and
// counting `actionID` up: the window performs the pending action on every change of the
// counter, so asking twice for the same action performs it twice. Main thread.
class ShortcutCenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(int pendingAction READ pendingActionValue NOTIFY pendingActionChanged)
    Q_PROPERTY(qint64 actionID READ actionID NOTIFY actionIDChanged)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastMessageChanged)
    Q_PROPERTY(bool showsToast READ showsToast NOTIFY toastMessageChanged)
    Q_PROPERTY(QString toastSymbol READ toastSymbol NOTIFY toastMessageChanged)
    Q_PROPERTY(qint64 toastID READ toastID NOTIFY toastIDChanged)
public:
    using Bindings = std::map<ShortcutAction, ShortcutBinding>;

    static constexpr auto storageKey = "customShortcuts";
    static constexpr std::chrono::milliseconds toastDuration{2200};

    // `defaults` and `clock` must outlive the store. Loads the saved bindings over the defaults.
    ShortcutCenter(UserDefaults &defaults, Clock &clock, QObject *parent = nullptr);
    ~ShortcutCenter() override;

    static Bindings defaultBindings();

    const Bindings &bindings() const { return m_bindings; }
    // Signals only on a real change; does not save.
    void setBindings(const Bindings &bindings);
    ShortcutBinding binding(ShortcutAction action) const;
    // Answers the other action that already uses the combination, changing nothing; else
    // stores and saves it and answers none. A combination is never taken from another action.
    std::optional<ShortcutAction> setBinding(const ShortcutBinding &binding, ShortcutAction action);
    void save();

    std::optional<ShortcutAction> pendingAction() const { return m_pendingAction; }
    // Signals only on a real change.
    void setPendingAction(std::optional<ShortcutAction> action);
    qint64 actionID() const { return m_actionID; }
    void announceAction();

    // `message` is already in the app language. A newer toast replaces the one on screen and
    // restarts its time. `symbol` names the picture beside the text: a shortcut's confirmation
    // shows the command key, a notice of another kind its own.
    void showToast(const QString &message, const QString &symbol = QStringLiteral("command"));
    QString toastMessage() const { return m_toastMessage.value_or(QString()); }
    bool showsToast() const { return m_toastMessage.has_value(); }
    QString toastSymbol() const { return m_toastSymbol; }
    qint64 toastID() const { return m_toastID; }

Q_SIGNALS:
    void bindingsChanged();
    void pendingActionChanged();
    void actionIDChanged();
    void toastMessageChanged();
    void toastIDChanged();

private:
    // -1 when none: what views read.
    int pendingActionValue() const { return m_pendingAction ? int(*m_pendingAction) : -1; }
    void load();
    void setToastMessage(std::optional<QString> message);
    void raiseToastID();

    UserDefaults &m_defaults;
    Clock &m_clock;
    Bindings m_bindings;
    std::optional<ShortcutAction> m_pendingAction;
    qint64 m_actionID = 0;
    std::optional<QString> m_toastMessage;
    QString m_toastSymbol = QStringLiteral("command");
    qint64 m_toastID = 0;
    TaskHandle m_toastTask;
};

} // namespace quillmoss

#pragma once

#include "tools/ToolManagerID.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

class ToolCenter;

// The question between the wish to turn a tool manager on and turning it on. Its owner sets
// the pending manager; answering or dismissing the question clears it.
class ToolEnableConfirmation : public QObject
{
    Q_OBJECT
    // The view of the same name is the module's ToolEnableConfirmation.
    QML_NAMED_ELEMENT(ToolEnablePresenter)
    QML_UNCREATABLE("Made by the page's presenter")
    // The pending manager's raw value; "" while nothing waits.
    Q_PROPERTY(QString pending READ pendingName WRITE setPendingName NOTIFY pendingChanged)
    Q_PROPERTY(bool presented READ presented NOTIFY pendingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY pendingChanged)

public:
    // `center` must outlive it.
    explicit ToolEnableConfirmation(ToolCenter &center, QObject *parent = nullptr);

    std::optional<ToolManagerID> pending() const { return m_pending; }
    void setPending(std::optional<ToolManagerID> manager);
    QString pendingName() const;
    void setPendingName(const QString &raw);
    bool presented() const { return m_pending.has_value(); }

    QString title() const;
    QString message() const;
    QString confirmTitle() const;

    Q_INVOKABLE void confirm();
    // "Cancel", and every other way the question goes away.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    // The pending manager, and with it whether the question shows and its button's title.
    void pendingChanged();

private:
    ToolCenter &m_center;
    std::optional<ToolManagerID> m_pending;
};

} // namespace quillmoss

#pragma once

#include "tools/ToolManagerID.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillmoss {

class ToolCenter;

// The question between the wish to turn a tool manager on and turning it on. Its owner sets
// the pending manager; answering or dismissing the question clears it.
class ToolEnableConfirmation : public QObject
{
    Q_OBJECT
    // The pending manager's raw value; "" while nothing waits.
    Q_PROPERTY(QString pending READ pendingName WRITE setPendingName NOTIFY changed)
    Q_PROPERTY(bool presented READ presented NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)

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
    void changed();

private:
    ToolCenter &m_center;
    std::optional<ToolManagerID> m_pending;
};

} // namespace quillmoss

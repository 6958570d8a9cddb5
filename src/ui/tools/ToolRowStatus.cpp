/*
 * Holds a tool's name and state for the status cell and derives the word, colors, bar and spoken
 * name from them on each read. The view may set the state as a Kind or as text; both ways end in
 * setState(), which tells only real changes.
 */
#include "ui/tools/ToolRowStatus.h"

#include "records/AppLanguage.h"

namespace quillmoss {

ToolRowStatus::ToolRowStatus(QObject *parent)
    : QObject(parent)
{}

void ToolRowStatus::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    // The spoken name contains the tool's name, so it changes along with it.
    Q_EMIT accessibleNameChanged();
}

void ToolRowStatus::setState(Kind state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
    Q_EMIT accessibleNameChanged();
}

QString ToolRowStatus::stateName() const
{
    switch (m_state) {
    case Kind::updating:
        return QStringLiteral("updating");
    case Kind::updated:
        return QStringLiteral("updated");
    // Idle and failed have no status of their own and read as queued, here and in the getters
    // below.
    default:
        return QStringLiteral("queued");
    }
}

void ToolRowStatus::setStateName(const QString &raw)
{
    // Text that is neither of the two, such as the "" a row presenter gives for an idle row, sets
    // queued.
    if (raw == QLatin1String("updating"))
        setState(Kind::updating);
    else if (raw == QLatin1String("updated"))
        setState(Kind::updated);
    else
        setState(Kind::queued);
}

QString ToolRowStatus::word() const
{
    switch (m_state) {
    case Kind::updating:
        return localizedInAppLanguage("updating");
    case Kind::updated:
        return localizedInAppLanguage("updated");
    default:
        return localizedInAppLanguage("queued");
    }
}

QString ToolRowStatus::ink() const
{
    switch (m_state) {
    case Kind::updating:
        return QStringLiteral("ink");
    case Kind::updated:
        return QStringLiteral("accent");
    default:
        return QStringLiteral("inkSecondary");
    }
}

QString ToolRowStatus::fill() const
{
    switch (m_state) {
    case Kind::updating:
        return QStringLiteral("ink");
    case Kind::updated:
        return QStringLiteral("accent");
    default:
        return QStringLiteral("accentFill");
    }
}

QString ToolRowStatus::accessibleName() const
{
    // Both markers are filled in one pass, so a "%2" inside a tool's name is left as it is.
    return localizedInAppLanguage("%1 %2").arg(m_name, word());
}

} // namespace quillmoss

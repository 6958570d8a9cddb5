/*
 * Holds the manager that waits for the user's consent and enables it only on confirm(). Setting a
 * pending manager opens the question; confirm() and dismiss() both end it by clearing that value
 * through setPending(), which signals real changes only.
 */
#include "ui/tools/ToolEnableConfirmation.h"

#include "records/AppLanguage.h"
#include "tools/ToolCenter.h"

namespace quillmoss {

ToolEnableConfirmation::ToolEnableConfirmation(ToolCenter &center, QObject *parent)
    : QObject(parent)
    , m_center(center)
{}

void ToolEnableConfirmation::setPending(std::optional<ToolManagerID> manager)
{
    if (manager == m_pending)
        return;
    m_pending = manager;
    Q_EMIT pendingChanged();
}

QString ToolEnableConfirmation::pendingName() const
{
    return m_pending ? rawValue(*m_pending) : QString();
}

void ToolEnableConfirmation::setPendingName(const QString &raw)
{
    // A name that matches no manager, the empty one included, clears the pending manager.
    setPending(fromRawValue<ToolManagerID>(raw));
}

QString ToolEnableConfirmation::title() const
{
    return localizedInAppLanguage("Command-line tools can affect your projects");
}

QString ToolEnableConfirmation::message() const
{
    return localizedInAppLanguage("Updating tools like Node, Postgres or npm can change how your projects build or "
                                  "run. Quillmoss never updates these on its own. You pick each one.");
}

QString ToolEnableConfirmation::confirmTitle() const
{
    return m_pending ? localizedInAppLanguage("Turn on %1").arg(displayName(*m_pending)) : QString();
}

void ToolEnableConfirmation::confirm()
{
    // Once a request is confirmed or dismissed, another call finds nothing pending and enables
    // nothing.
    if (!m_pending)
        return;
    // Enabling comes first because clearing the pending value would lose the manager to enable.
    m_center.enable(*m_pending);
    setPending(std::nullopt);
}

void ToolEnableConfirmation::dismiss()
{
    setPending(std::nullopt);
}

} // namespace quillmoss

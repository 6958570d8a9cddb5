#include "ShortcutCenter.h"

namespace quillmoss {

void ShortcutCenter::setPendingAction(std::optional<ShortcutAction> action)
{
    if (m_pendingAction == action)
        return;
    m_pendingAction = action;
    Q_EMIT pendingActionChanged();
}

void ShortcutCenter::announceAction()
{
    ++m_actionID;
    Q_EMIT actionIDChanged();
}

} // namespace quillmoss

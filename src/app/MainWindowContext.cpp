/*
 * Hands the window's views the parts it was built with; the updater alone is fetched from its
 * on-demand maker at each read.
 */
#include "app/MainWindowContext.h"

#include "app/AppUpdater.h"
#include "app/SelfUpdatesOnDemand.h"
#include "ui/foundation/KeptByCpp.h"

#include <utility>

namespace quillmoss {

// Only the window member is given away to the base, so the pointers read after it are intact.
MainWindowContext::MainWindowContext(Parts parts, QObject *parent)
    : WindowContext(std::move(parts.window), parent)
    , m_updates(parts.updates)
    , m_onboarding(parts.onboarding)
    , m_commands(parts.commands)
    , m_notifier(parts.notifier)
    , m_activation(parts.activation)
{
    keptByCpp({m_onboarding, m_commands, m_activation});
}

SelfUpdater *MainWindowContext::updater() const
{
    if (!m_updates)
        return nullptr;
    return keptByCpp(&m_updates->updater());
}

} // namespace quillmoss

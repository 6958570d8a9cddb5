#include "app/MainWindowContext.h"

#include "app/AppUpdater.h"
#include "app/SelfUpdatesOnDemand.h"
#include "ui/foundation/KeptByCpp.h"

namespace quillmoss {

MainWindowContext::MainWindowContext(Parts parts, QObject *parent)
    : WindowContext(windowParts(parts), parent)
    , m_clipboard(parts.clipboard)
    , m_updates(parts.updates)
    , m_onboarding(parts.onboarding)
    , m_commands(parts.commands)
    , m_notifier(parts.notifier)
    , m_activation(parts.activation)
{
    keptByCpp({m_onboarding, m_commands, m_activation});
}

WindowContext::Parts MainWindowContext::windowParts(const Parts &parts)
{
    return {.model = parts.model,
            .queue = parts.queue,
            .tools = parts.tools,
            .move = parts.move,
            .history = parts.history,
            .defaults = parts.defaults,
            .shortcuts = parts.shortcuts,
            .clock = parts.clock,
            .notices = parts.notices,
            .shell = parts.shell,
            .dockTile = parts.dockTile,
            .progress = parts.progress,
            .backupState = parts.backupState,
            .urlHandlers = parts.urlHandlers,
            .urls = parts.urls,
            .apps = parts.apps,
            .backups = parts.backups,
            .rollback = parts.rollback,
            .sizes = parts.sizes,
            .http = parts.http,
            .system = parts.system,
            .feeds = parts.feeds,
            .appStoreLookup = parts.appStoreLookup,
            .applications = parts.applications,
            .websiteRoot = parts.websiteRoot,
            .foundation = parts.foundation};
}

QObject *MainWindowContext::updater() const
{
    if (!m_updates)
        return nullptr;
    return keptByCpp(&m_updates->updater());
}

} // namespace quillmoss

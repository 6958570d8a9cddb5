/*
 * Forwards the Settings window's self-update calls to the updater and to the framework behind it.
 * It keeps no state beyond that reference, so each getter answers with the value of the moment.
 */
#include "app/AppUpdaterControls.h"

#include "app/AppUpdater.h"

namespace quillmoss {

AppUpdaterControls::AppUpdaterControls(AppUpdater &updater, QObject *parent)
    : SelfUpdateControls(parent)
    , m_updater(updater)
{
    // A check starting or ending is also when the last-check date moves.
    connect(&updater, &AppUpdater::canCheckChanged, this, &SelfUpdateControls::changed);
}

bool AppUpdaterControls::canCheck() const
{
    return m_updater.canCheck();
}

bool AppUpdaterControls::automaticallyChecks() const
{
    return m_updater.controller().automaticallyChecksForUpdates();
}

void AppUpdaterControls::setAutomaticallyChecks(bool on)
{
    m_updater.controller().setAutomaticallyChecksForUpdates(on);
}

std::optional<QDateTime> AppUpdaterControls::lastCheckDate() const
{
    // Empty when the framework has no date to give.
    return m_updater.controller().lastUpdateCheckDate();
}

void AppUpdaterControls::checkNow()
{
    m_updater.checkForUpdates();
}

} // namespace quillmoss

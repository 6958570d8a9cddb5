/*
 * Builds the program's updater on the first request, with the framework that does its work and the
 * window it shows, and hands out the same one from then on. An installed update is noted as the
 * bundle to relaunch, and the program is then asked to quit.
 */
#include "app/SelfUpdates.h"

#include "app/InstallerKit.h"
#include "app/OwnBundle.h"
#include "app/SelfInstall.h"
#include "platform/Platform.h"

#include <QStandardPaths>

namespace quillmoss {

SelfUpdates::SelfUpdates(Platform &platform, InstallerKit &installer, QList<QSslCertificate> extraAuthorities,
                         std::function<void()> quit)
    : m_platform(platform)
    , m_installer(installer)
    , m_quit(std::move(quit))
    , m_http(std::move(extraAuthorities))
    , m_session(m_http, platform.facts)
    , m_others(*platform.runningApps)
{}

SelfUpdates::~SelfUpdates() = default;

AppUpdater &SelfUpdates::updater()
{
    if (m_updater)
        return *m_updater;
    const OwnBundle own = OwnBundle::find();
    auto framework = std::make_unique<AppcastUpdateFramework>(
        AppcastUpdateFramework::Services{
            m_session, m_platform.facts, *m_platform.defaults, m_platform.clock,
            [this] { return SelfInstall::withRunningApps(m_installer.routes().direct, m_others); },
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
            [this](QString bundle) {
                // Noted before quitting, so that pendingRelaunch() already answers when the quit
                // callback runs.
                m_relaunch = std::move(bundle);
                if (m_quit)
                    m_quit();
            }},
        own);
    // Taken before the move below, which leaves `framework` null.
    m_window = &framework->window();
    m_updater = std::make_unique<AppUpdater>(std::move(framework), own.info, m_platform.clock);
    return *m_updater;
}

SelfUpdateWindow &SelfUpdates::window()
{
    // Called for its side effect: m_window is null until the updater was made.
    updater();
    return *m_window;
}

} // namespace quillmoss

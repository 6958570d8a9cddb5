#pragma once

#include "app/AppUpdater.h"
#include "app/AppcastUpdateFramework.h"
#include "app/OtherRunningApps.h"
#include "core/NetworkHttpClient.h"
#include "feeds/FeedSession.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

class InstallerKit;
struct Platform;

// The program's own updater and what it stands on, made the first time the updater is asked
// for and kept for the life of the program. An installed update ends the program; the new
// copy is started by main once the program has let go of its single-instance lock.
class SelfUpdates
{
public:
    // `platform` and `installer` must outlive it; `quit` ends the program.
    SelfUpdates(Platform &platform, InstallerKit &installer, QList<QSslCertificate> extraAuthorities,
                std::function<void()> quit);
    ~SelfUpdates();

    AppUpdater &updater();
    // What the updater's window shows; made with the updater.
    SelfUpdateWindow &window();
    // The bundle to start once the program has quit; none unless an update was installed.
    std::optional<QString> pendingRelaunch() const { return m_relaunch; }

private:
    Platform &m_platform;
    InstallerKit &m_installer;
    std::function<void()> m_quit;
    NetworkHttpClient m_http;
    FeedSession m_session;
    OtherRunningApps m_others;
    std::unique_ptr<AppUpdater> m_updater;
    SelfUpdateWindow *m_window = nullptr;
    std::optional<QString> m_relaunch;
};

} // namespace quillmoss

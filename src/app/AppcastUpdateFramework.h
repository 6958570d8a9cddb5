#pragma once

#include "app/OwnBundle.h"
#include "app/SelfUpdateWindow.h"
#include "app/UpdateFramework.h"
#include "download/SparkleInstallServices.h"
#include "feeds/AppcastFetcher.h"
#include "records/AvailableUpdate.h"

#include <QLocale>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class Clock;
class FeedSession;
class SystemFacts;
class UserDefaults;

// The program's own update framework on this system: a check reads the feed the program
// names and offers its chosen release when it is newer than the running one; its window takes
// the release through the direct install (over the running bundle, then a relaunch) or, run
// from the build tree, only fetches and checks it into the Downloads folder. It keeps no
// schedule of its own. Main thread; the delegate hears every check's answer.
class AppcastUpdateFramework final : public quillmoss::UpdateFramework
{
    Q_OBJECT
public:
    struct Services {
        const FeedSession &session;
        const SystemFacts &facts;
        // The program's defaults: the automatic flag and the last check's date.
        UserDefaults &defaults;
        Clock &clock;
        // What an install or download runs on; made when one starts.
        std::function<SparkleInstall::InstallServices()> direct;
        QString downloadsFolder;
        // Told the bundle to start once the program has quit, after an install.
        std::function<void(QString bundle)> relaunch;
        QLocale locale = QLocale();
    };

    AppcastUpdateFramework(Services services, OwnBundle own, QObject *parent = nullptr);

    void setDelegate(Delegate *delegate) override { m_delegate = delegate; }
    bool canCheck() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    void checkForUpdateInformation() override;
    void checkForUpdates() override;
    std::optional<QDateTime> lastUpdateCheckDate() const override;

    SelfUpdateWindow &window() { return m_window; }

private:
    struct Answer {
        std::optional<AvailableUpdate> update;
        std::optional<QString> failure;
    };

    QCoro::Task<void> check(bool byUser);
    QCoro::Task<Answer> ask();
    QCoro::Task<void> takeOffer();
    void report(const Answer &answer);
    void setChecking(bool checking);
    QString describe(AppcastFetcher::FetchError error) const;

    Services m_services;
    OwnBundle m_own;
    Delegate *m_delegate = nullptr;
    SelfUpdateWindow m_window;
    bool m_checking = false;
    std::optional<AvailableUpdate> m_offer;
};

} // namespace quillmoss

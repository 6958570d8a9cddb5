/*
 * Checks the program's own appcast and carries out the release it offers. check() runs one check
 * at a time: it asks the feed through ask(), records the date, updates the window for a user's
 * check and passes the answer to report(), which stores the offer and tells the delegate. The
 * window's action then starts takeOffer(), which works from that stored offer. The coroutines can
 * outlast the object, so after each wait they test a QPointer before touching a member.
 */
#include "app/AppcastUpdateFramework.h"

#include "app/SelfInstall.h"
#include "checker/UpdateChecker.h"
#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "feeds/FeedSession.h"
#include "platform/SystemFacts.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillmoss {

namespace {

const QString automaticKey = QStringLiteral("SUEnableAutomaticChecks");
const QString lastCheckKey = QStringLiteral("SULastCheckTime");

// One fixed context serves all texts here; without a translation, translate() returns the source
// text.
QString localized(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

AppcastUpdateFramework::AppcastUpdateFramework(Services services, OwnBundle own, QObject *parent)
    : UpdateFramework(parent)
    , m_services(std::move(services))
    , m_own(std::move(own))
{
    // canCheck() depends on the window too, so its changes are passed on as possible changes of
    // that answer.
    connect(&m_window, &SelfUpdateWindow::changed, this, &UpdateFramework::canCheckChanged);
    connect(&m_window, &SelfUpdateWindow::actionRequested, this,
            [this] { TaskHandle::start([this](CancelToken) { return takeOffer(); }); });
}

bool AppcastUpdateFramework::canCheck() const
{
    return !m_checking && !m_window.holdsChecks();
}

bool AppcastUpdateFramework::automaticallyChecksForUpdates() const
{
    // A flag that was never stored counts as on.
    return m_services.defaults.boolValue(automaticKey).value_or(true);
}

void AppcastUpdateFramework::setAutomaticallyChecksForUpdates(bool on)
{
    m_services.defaults.setBool(automaticKey, on);
}

void AppcastUpdateFramework::checkForUpdateInformation()
{
    TaskHandle::start([this](CancelToken) { return check(false); });
}

void AppcastUpdateFramework::checkForUpdates()
{
    TaskHandle::start([this](CancelToken) { return check(true); });
}

std::optional<QDateTime> AppcastUpdateFramework::lastUpdateCheckDate() const
{
    return m_services.defaults.dateValue(lastCheckKey);
}

QCoro::Task<void> AppcastUpdateFramework::check(bool byUser)
{
    // A request during a running check, or while the window holds checks back, ends here: no new
    // date and no report to the delegate.
    if (!canCheck())
        co_return;
    const QPointer<AppcastUpdateFramework> self(this);
    setChecking(true);
    if (byUser)
        m_window.showChecking();
    const Answer answer = co_await ask();
    if (!self)
        co_return;
    // Written for failed checks as well, with the time the answer came and not the time the check
    // began.
    m_services.defaults.setDate(lastCheckKey, m_services.clock.now());
    // The window takes the answer before the flag falls, so an offer never lets a check in.
    if (byUser) {
        if (answer.failure)
            m_window.showCheckFailed(*answer.failure);
        else if (answer.update)
            m_window.showOffer(answer.update->shortVersion,
                               m_own.string(QStringLiteral("CFBundleShortVersionString")).value_or(QString()),
                               answer.update->releaseNotesURL.value_or(QUrl()),
                               m_own.path ? SelfUpdateWindow::Action::installAndRelaunch
                                          : SelfUpdateWindow::Action::download);
        else
            m_window.showUpToDate();
    }
    // Lowered before report(), so a delegate that calls canCheck() no longer sees this check as
    // running.
    setChecking(false);
    report(answer);
}

// An Answer with neither field set means up to date; otherwise either the update or the failure is
// set, not both.
QCoro::Task<AppcastUpdateFramework::Answer> AppcastUpdateFramework::ask()
{
    const std::optional<QString> feed = m_own.string(QStringLiteral("SUFeedURL"));
    // A missing or empty feed address is reported as an unreadable feed without any request.
    if (!feed || feed->isEmpty())
        co_return Answer{std::nullopt, describe(AppcastFetcher::FetchError::badResponse)};
    const InstalledApp running = SelfInstall::runningApp(m_own);
    const QPointer<AppcastUpdateFramework> self(this);
    const auto fetched = co_await AppcastFetcher::fetch(
        m_services.session, QUrl(*feed), m_services.facts.macOSVersion(), std::nullopt, running.buildVersion);
    // The empty answer is never shown: check() finds its own pointer null and stops.
    if (!self)
        co_return Answer{};
    if (!fetched)
        co_return Answer{std::nullopt, describe(fetched.error())};
    const std::optional<AvailableUpdate> &offered = fetched.value().update;
    // The feed's chosen release may be the running one or older, which counts as no update.
    if (offered && UpdateChecker::isNewerAppcastVersion(offered->shortVersion, offered->buildVersion, running))
        co_return Answer{offered, std::nullopt};
    co_return Answer{};
}

void AppcastUpdateFramework::report(const Answer &answer)
{
    // A failed check keeps the earlier offer, while a successful one replaces it or, finding
    // nothing, clears it. Silent checks do this too.
    if (!answer.failure)
        m_offer = answer.update;
    if (!m_delegate)
        return;
    // A release without a build version reports its short version twice: 2.1 alone becomes {2.1,
    // 2.1}.
    if (answer.failure)
        m_delegate->didAbort(*answer.failure);
    else if (answer.update)
        m_delegate->didFindValidUpdate(
            {answer.update->shortVersion, answer.update->buildVersion.value_or(answer.update->shortVersion)});
    else
        m_delegate->didNotFindUpdate();
}

QCoro::Task<void> AppcastUpdateFramework::takeOffer()
{
    if (!m_offer || !m_services.direct)
        co_return;
    // A copy, so that a later change to m_offer cannot swap the release while the install is
    // suspended.
    const AvailableUpdate update = *m_offer;
    const InstalledApp running = SelfInstall::runningApp(m_own);
    const QPointer<AppcastUpdateFramework> self(this);
    m_window.showWorking();
    // The same test chose the button's action in check(), so the window's wording and the work
    // done agree.
    if (m_own.path) {
        const auto installed =
            co_await SelfInstall::installOver(m_services.direct(), running, update, m_services.locale);
        if (!self)
            co_return;
        if (!installed) {
            m_window.showFailure(installed.error());
            co_return;
        }
        m_window.showFinished(localized("Quillmoss %1 is installed. Quillmoss restarts now.").arg(update.shortVersion));
        // The function may be unset, and calling an empty std::function would throw.
        if (m_services.relaunch)
            m_services.relaunch(*m_own.path);
        co_return;
    }
    const auto saved = co_await SelfInstall::downloadTo(m_services.direct(), running, update,
                                                        m_services.downloadsFolder, m_services.locale);
    if (!self)
        co_return;
    if (saved)
        m_window.showFinished(localized("Quillmoss %1 was downloaded to %2.").arg(update.shortVersion, saved.value()));
    else
        m_window.showFailure(saved.error());
}

void AppcastUpdateFramework::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    // Set before the signal, so listeners that call canCheck() read the new value.
    m_checking = checking;
    Q_EMIT canCheckChanged();
}

QString AppcastUpdateFramework::describe(AppcastFetcher::FetchError error) const
{
    // There is no default case, so compilers can warn when an error is added; the four that break
    // share the text after the switch.
    switch (error) {
    case AppcastFetcher::FetchError::offline:
        return localized("The update server couldn’t be reached.");
    case AppcastFetcher::FetchError::serverTrouble:
        return localized("The update server is having trouble. Try again later.");
    case AppcastFetcher::FetchError::cancelled:
        return localized("The check was cancelled.");
    case AppcastFetcher::FetchError::badResponse:
    case AppcastFetcher::FetchError::notAnAppcast:
    case AppcastFetcher::FetchError::unreadable:
    case AppcastFetcher::FetchError::noUsableItem:
        break;
    }
    return localized("The update feed couldn’t be read.");
}

} // namespace quillmoss

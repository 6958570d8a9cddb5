/*
 * Prepares five update windows. Three are left behind by real checks of a sample bundle against
 * feeds served by m_feeds, and two are put into their state by hand. The sample is written and its
 * update served before the first check runs, and the checks run one after another inside the
 * constructor.
 */
#include "GallerySelfUpdate.h"

#include "GalleryClock.h"
#include "core/Clock.h"
#include "platform/PlistUserDefaults.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleAppcastUpdate.h"
#include "support/SampleMac.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace quillmoss;

GallerySelfUpdate::GallerySelfUpdate(const QString &folder)
    : m_http({test::LoopbackHttpsServer::authority()})
    , m_session(m_http, m_facts)
    , m_defaults(PlistUserDefaults::open(folder, UserDefaults::standardDomain()))
{
    const std::optional<test::SampleMac> mac =
        test::SampleMac::write(folder + QStringLiteral("/mac"), m_feeds.origin());
    const auto published = mac ? test::sampleQuillmossUpdate(*mac, m_feeds.origin()) : std::nullopt;
    // Any of these failures leaves m_windows empty.
    if (!published || !m_defaults)
        return;
    for (const test::SampleDownload &download : *published)
        m_feeds.serve(download.path, download.body);
    const QString bundle = mac->systemRoot + QStringLiteral("/Applications/Quillmoss.app");
    const OwnBundle own = OwnBundle::find(bundle + QStringLiteral("/Contents/MacOS"));

    // The vector holds pointers, so the returned reference stays good when later windows make it
    // grow.
    auto drawn = [this](auto show) -> SelfUpdateWindow & {
        m_drawn.push_back(std::make_unique<SelfUpdateWindow>());
        show(*m_drawn.back());
        return *m_drawn.back();
    };
    SelfUpdateWindow &offer = check(own);
    SelfUpdateWindow &checking = drawn([](SelfUpdateWindow &window) { window.showChecking(); });
    // Borrows the notes address of the finished offer, so the first check has to come before it.
    SelfUpdateWindow &working = drawn([&](SelfUpdateWindow &window) {
        window.showOffer(QStringLiteral("1.5.3"), QStringLiteral("1.5.2"), offer.notesUrl(),
                         SelfUpdateWindow::Action::installAndRelaunch);
        window.showWorking();
    });
    // The same bundle at version 1.5.3, build 153, for the check that is to find nothing newer.
    OwnBundle current = own;
    current.info.insert(QStringLiteral("CFBundleShortVersionString"), PropertyValue(QStringLiteral("1.5.3")));
    current.info.insert(QStringLiteral("CFBundleVersion"), PropertyValue(QStringLiteral("153")));
    OwnBundle unreadable = own;
    // Nothing is served under this path here, so the feed cannot be read.
    QUrl missing = m_feeds.origin();
    missing.setPath(QStringLiteral("/quillmoss/missing.xml"));
    unreadable.info.insert(QStringLiteral("SUFeedURL"), PropertyValue(missing.toString()));
    SelfUpdateWindow &upToDate = check(current);
    SelfUpdateWindow &failed = check(unreadable);
    // The order of display, not the order in which the windows were made.
    for (QObject *window :
         {static_cast<QObject *>(&checking), static_cast<QObject *>(&offer), static_cast<QObject *>(&working),
          static_cast<QObject *>(&upToDate), static_cast<QObject *>(&failed)})
        m_windows.append(QVariant::fromValue(window));
}

GallerySelfUpdate::~GallerySelfUpdate() = default;

QVariantList GallerySelfUpdate::windows() const
{
    return m_windows;
}

// A user's check, run until it answers; nothing is ever installed from here.
SelfUpdateWindow &GallerySelfUpdate::check(OwnBundle own)
{
    // The framework is kept because the returned window belongs to it.
    m_frameworks.push_back(std::make_unique<AppcastUpdateFramework>(
        AppcastUpdateFramework::Services{m_session, m_facts, *m_defaults, GalleryClock::shared(), {}, {}, {}},
        std::move(own)));
    SelfUpdateWindow &window = m_frameworks.back()->window();
    m_frameworks.back()->checkForUpdates();
    const QDeadlineTimer deadline(10'000);
    // The answer needs the event loop to turn. After ten seconds the window is returned as it is,
    // still checking.
    while (window.state() == SelfUpdateWindow::State::checking && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window;
}

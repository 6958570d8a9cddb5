#include "QuillmossApp.h"

#include "app/AppDelegate.h"
#include "app/DesktopFileChooser.h"
#include "app/DesktopFolderPicker.h"
#include "app/InstallerKit.h"
#include "app/MenuCommands.h"
#include "app/OwnBundle.h"
#include "app/Presence.h"
#include "app/SelfUpdates.h"
#include "app/SelfUpdatesOnDemand.h"
#include "app/SettingsWindow.h"
#include "app/SilentChecksStart.h"
#include "app/StatusItem.h"
#include "app/WindowContexts.h"
#include "core/Clock.h"
#include "core/NotificationHub.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/AppActivation.h"
#include "platform/LauncherBadge.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"
#include "queue/UpdateQueue.h"
#include "rollback/RollbackCenter.h"
#include "scan/NotificationHandler.h"
#include "scan/Notifier.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/BundledFonts.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/TellingUrlOpener.h"
#include "ui/menubar/PasswordPrompt.h"
#include "ui/settings/MoveFileCommands.h"
#include "ui/window/SheetViewPresenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace quillmoss {

int defaultSheetHeight(std::optional<int> visibleHeight)
{
    return SheetViewPresenter::minimumHeightFor(visibleHeight);
}

void showUpdatesFromNotification(AppDelegate *delegate, ShortcutCenter &shortcuts)
{
    if (delegate)
        delegate->showSheet();
    shortcuts.setPendingAction(ShortcutAction::showUpdates);
    // Counted up every time, so the window performs it even when it was pending already.
    shortcuts.announceAction();
}

namespace {

bool installInFlight(const QuillmossModel &model)
{
    const TaskHandle &task = model.installTask();
    return task && !task.isFinished();
}

QUrl sheetContentUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SheetContent.qml"));
}

std::optional<int> mainScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

// Each member is made in the order the start-up needs: the delegate first (so it is shared
// before anything asks for it), the onboarding marks migrated before the model reads its
// settings, the model before the shortcut store and the notification categories.
QuillmossApp::QuillmossApp(Launch launch, Platform platform, Presence &presence, ShellApplication &application,
                           QObject *parent)
    : QObject(parent)
    , m_defaults(*platform.defaults)
    , m_presence(presence)
    , m_delegate(std::make_unique<AppDelegate>(m_defaults, presence, application))
    , m_onboarding(m_defaults)
    , m_shortcuts(m_defaults, Clock::system())
{
    readSheetTypesAhead();
    registerBundledFonts();
    OnboardingState::migrateKeys(m_defaults);
    m_extraAuthorities = launch.setup.services.extraAuthorities;
    // Made the first time a window or the launch asks for it; its window is hosted from then on.
    m_selfUpdates = std::make_unique<SelfUpdatesOnDemand>([this] {
        return std::make_unique<SelfUpdates>(m_wiring->platform(), m_wiring->installer(), m_extraAuthorities,
                                             [this] { m_delegate->terminate(); });
    });
    connect(m_selfUpdates.get(), &SelfUpdatesOnDemand::madeNow, this,
            [this] { hostSelfUpdateWindow(m_selfUpdates->made()->window()); });
    m_silentChecks =
        std::make_unique<SilentChecksStart>(m_onboarding, [this] { selfUpdates().updater().startSilentChecks(); });
    platform.folderPicker = std::make_unique<DesktopFolderPicker>();
    platform.fileChooser = std::make_unique<DesktopFileChooser>();
    // Whichever button asked, a link that does not open is said in the window, not dropped.
    if (platform.urls)
        platform.urls = std::make_unique<TellingUrlOpener>(
            std::move(platform.urls), [shortcuts = QPointer<ShortcutCenter>(&m_shortcuts)](const QString &message) {
                if (shortcuts)
                    shortcuts->showToast(message, QStringLiteral("info.circle"));
            });
    m_wiring = std::make_unique<AppWiring>(std::move(launch.setup), std::move(platform));
    QuillmossModel &model = m_wiring->model();
    m_onboarding.setAutoUpdatePass([&model] { model.autoUpdatePass(); });
    m_onboarding.setPageServices(
        {.notifier = m_wiring->notifier(), .activation = m_wiring->activation(), .urls = *m_wiring->platform().urls});
    m_wiring->notifier().registerCategories(m_wiring->notificationHandler());
    m_wiring->notificationHandler().setOnShow(
        [this] { showUpdatesFromNotification(AppDelegate::shared(), m_shortcuts); });

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, &m_wiring->activation(),
            &AppActivation::applicationStateChanged);
    connect(&model, &QuillmossModel::settingAssigned, m_delegate.get(), [this](const QString &key) {
        if (key == QLatin1String("showInDock"))
            m_delegate->refreshDockPresence();
    });
    connect(&model, &QuillmossModel::sheetRequested, m_delegate.get(), &AppDelegate::showSheet);
    m_wiring->move().setShowSheet([delegate = QPointer<AppDelegate>(m_delegate.get())] {
        if (delegate)
            delegate->showSheet();
    });
    m_delegate->setInstallInFlight([&model] { return installInFlight(model); });
    connect(m_delegate.get(), &AppDelegate::waitingForInstall, this, &QuillmossApp::watchInstallEnd);
    connect(m_delegate.get(), &AppDelegate::openSheetRequested, this,
            [] { NotificationHub::shared().post(QStringLiteral("openQuillmossSheet")); });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_wiring->history().flush();
        // A relaunched copy reads the settings as soon as this one has quit.
        m_defaults.flush();
    });

    buildScenes();
    if (launch.statusItem)
        addStatusItem();
    launched(launch.loginItem);
}

QuillmossApp::~QuillmossApp()
{
    m_launchScan.cancel();
    m_statusItem.reset();
    m_passwordPrompt.reset();
    m_selfUpdateHost.reset();
    // The windows and their contents go before the engine and the model they show, and before
    // the updater and its Settings controls, which they hold.
    m_settings.reset();
    m_sheet.reset();
    m_selfUpdates->release();
}

// Reading and compiling the window's QML types is most of the wait before the window can be
// made, and the loader thread can do it while the model and its services are built here. The
// window's own load then finds the types read, or joins the read still under way.
void QuillmossApp::readSheetTypesAhead()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_sheetTypes = std::make_unique<QQmlComponent>(&m_engine, sheetContentUrl(), QQmlComponent::Asynchronous);
}

void QuillmossApp::buildScenes()
{
    m_wiring->foundation().attach(m_engine);
    // The installs' sudo asks for the administrator password through the prompt, whose texts
    // follow the app language with the windows'.
    m_passwordPrompt = std::make_unique<PasswordPrompt>(m_engine);
    m_wiring->queue().setAskpassPrompt(m_passwordPrompt->prompt());
    const auto openSettings = [this] {
        if (m_settings->open())
            m_presence.activate(m_settings->window());
    };
    MoveCenter *move = &m_wiring->move();
    m_menuCommands = std::make_unique<MenuCommands>(MenuCommands::Services{
        .shortcuts = m_shortcuts,
        .urls = *m_wiring->platform().urls,
        .websiteRoot = QStringLiteral(QUILLMOSS_WEBSITE_ROOT),
        .exportApps = [move] { TaskHandle::start([move](CancelToken) { return exportMoveFile(move); }); },
        .importApps = [move] { importMoveFile(*move); }});
    m_contexts =
        std::make_unique<WindowContexts>(*m_wiring, WindowContexts::Shell{.shortcuts = m_shortcuts,
                                                                          .notices = NotificationHub::shared(),
                                                                          .ownInfo = OwnBundle::find().info,
                                                                          .openSettings = openSettings,
                                                                          .badge = LauncherBadge::launcherEntry(),
                                                                          .onboarding = &m_onboarding,
                                                                          .commands = m_menuCommands.get(),
                                                                          .updates = m_selfUpdates.get()});
    MainWindowContext &main = m_contexts->main();
    const QVariantMap roots = {{QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&m_shortcuts)}};
    QVariantMap sheetRoots = roots;
    sheetRoots.insert(QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(&m_onboarding));
    sheetRoots.insert(QStringLiteral("context"), QVariant::fromValue<QObject *>(&main));
    sheetRoots.insert(QStringLiteral("commands"), QVariant::fromValue<QObject *>(m_menuCommands.get()));
    m_sheet = std::make_unique<SceneHost>(
        m_engine,
        SceneHost::Scene{QStringLiteral("sheet"), QCoreApplication::translate("Quillmoss", "Quillmoss"),
                         sheetContentUrl(), QSize(1180, defaultSheetHeight(mainScreenHeight()))},
        sheetRoots);
    QVariantMap settingsRoots = roots;
    settingsRoots.insert(QStringLiteral("context"), QVariant::fromValue<QObject *>(&m_contexts->settings()));
    m_settings = std::make_unique<SceneHost>(
        m_engine,
        SceneHost::Scene{QStringLiteral("settings"), QCoreApplication::translate("Quillmoss", "Settings"),
                         QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SettingsContent.qml"))},
        settingsRoots);

    connect(m_sheet.get(), &SceneHost::windowMade, m_delegate.get(), &AppDelegate::setSheetWindow);
    connect(m_sheet.get(), &SceneHost::windowMade, this, [this] { m_sheetTypes.reset(); });
    // The menus read the program's updater, which is made with its window.
    connect(m_sheet.get(), &SceneHost::windowMade, m_menuCommands.get(),
            [this] { m_menuCommands->setUpdater(&selfUpdates().updater()); });
    connect(m_sheet.get(), &SceneHost::windowMade, &m_sheetChrome, [this](QQuickWindow *window) {
        m_sheetChrome.configureMainWindow(*window, m_onboarding.showsOnboarding());
    });
    connect(&m_onboarding, &OnboardingState::showsOnboardingChanged, &m_sheetChrome,
            [this] { m_sheetChrome.applyWindowLayout(m_onboarding.showsOnboarding(), true); });
    connect(m_sheet.get(), &SceneHost::appeared, this, &QuillmossApp::sheetAppeared);
    connect(m_settings.get(), &SceneHost::windowMade, m_delegate.get(), &AppDelegate::watchWindow);
    connect(m_settings.get(), &SceneHost::windowMade, this, [](QQuickWindow *window) { dressSettingsWindow(*window); });
    m_delegate->setOpenWindowAction([this](const QString &id) {
        if (id == m_sheet->id() && m_sheet->open())
            m_delegate->showSheet();
    });
    m_delegate->setOpenSettingsAction(openSettings);
}

void QuillmossApp::addStatusItem()
{
    m_statusItem = std::make_unique<StatusItem>(StatusItem::Services{
        .engine = m_engine,
        .defaults = m_defaults,
        .presence = m_presence,
        .hub = NotificationHub::shared(),
        .openSheetWindow = [this]() -> QWindow * { return m_sheet->open() ? m_sheet->window() : nullptr; },
        .panelRoots = {{QStringLiteral("context"), QVariant::fromValue<QObject *>(&m_contexts->panel())}}});
    m_contexts->setStatusItem(m_statusItem.get());
    QuillmossModel &model = m_wiring->model();
    const auto count = [this, &model] { m_statusItem->label().setCount(model.pendingUpdates().size()); };
    connect(&model, &QuillmossModel::pendingUpdatesChanged, m_statusItem.get(), count);
    count();
    m_statusItem->show();
}

// Nothing while a login-item launch keeps the window away; the appearance and the Dock
// otherwise follow the settings each time the window comes on screen.
void QuillmossApp::sheetAppeared()
{
    if (m_delegate->isLoginItemLaunch())
        return;
    m_wiring->model().applyAppearance();
    m_presence.setPolicy(dockActivationPolicy(m_defaults));
    m_silentChecks->windowAppeared();
}

SelfUpdates &QuillmossApp::selfUpdates()
{
    return m_selfUpdates->get();
}

// The update window comes on screen whenever a check the user started has something to say,
// and stays closable by its close box whatever it shows.
void QuillmossApp::hostSelfUpdateWindow(SelfUpdateWindow &window)
{
    m_selfUpdateHost = std::make_unique<SceneHost>(
        m_engine,
        SceneHost::Scene{QStringLiteral("self-update"), QCoreApplication::translate("Quillmoss", "Quillmoss"),
                         QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SelfUpdateView.qml"))},
        QVariantMap{{QStringLiteral("updateWindow"), QVariant::fromValue<QObject *>(&window)}});
    connect(&window, &SelfUpdateWindow::notesRequested, this, [this](const QUrl &notes) {
        UrlOpener *urls = m_wiring->platform().urls.get();
        TaskHandle::start([urls, notes](CancelToken) -> QCoro::Task<void> { co_await urls->open(notes); });
    });
    connect(&window, &SelfUpdateWindow::changed, this, [this, &window] {
        if (window.state() != SelfUpdateWindow::State::closed)
            m_selfUpdateHost->open();
        else if (QQuickWindow *shown = m_selfUpdateHost->window())
            shown->hide();
    });
}

std::optional<QString> QuillmossApp::pendingRelaunch() const
{
    const SelfUpdates *made = m_selfUpdates->made();
    return made ? made->pendingRelaunch() : std::nullopt;
}

void QuillmossApp::launched(bool loginItem)
{
    m_delegate->applicationWillFinishLaunching(loginItem);
    // The scan starts once the loop runs, whether or not a window opens.
    QTimer::singleShot(0, this, [this] {
        m_delegate->applicationDidFinishLaunching();
        startLaunchScan();
    });
}

// The install run has no end signal of its own; a quit waits for it seldom and briefly.
void QuillmossApp::watchInstallEnd()
{
    auto *poll = new QTimer(this);
    poll->setInterval(250);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (installInFlight(m_wiring->model()))
            return;
        poll->deleteLater();
        m_delegate->installInFlightEnded();
    });
    poll->start();
}

void QuillmossApp::startLaunchScan()
{
    m_launchScan = TaskHandle::start(
        [model = &m_wiring->model()](CancelToken) -> QCoro::Task<void> { co_await model->scan(false, false, false); });
}

} // namespace quillmoss

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DeveloperOptions.h"
#include "app/Presence.h"
#include "app/QuillmossApp.h"
#include "app/SelfInstall.h"
#include "app/ShellApplication.h"
#include "app/XcbTaskbarState.h"
#include "core/TemporaryFolder.h"
#include "installer/AskpassClient.h"
#include "model/ModelUtilities.h"
#include "platform/LoginItem.h"
#include "platform/QuitRequests.h"
#include "platform/RunningApps.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include <sys/prctl.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_ToolsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_BackupsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_DetailPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MovePlugin)

using namespace quillmoss;

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Answered before the single-instance lock: a question, or a mistake in the arguments, neither
// needs a display nor disturbs a copy that runs. The exit status when the program ends here.
std::optional<int> answerCommandLine(const QStringList &arguments)
{
    const CommandLine command = readCommandLine(arguments);
    switch (command.action) {
    case CommandLine::Action::run:
        return std::nullopt;
    case CommandLine::Action::printHelp:
        QTextStream(stdout) << commandLineUsage();
        return 0;
    case CommandLine::Action::printVersion:
        QTextStream(stdout) << "Quillmoss " << appVersionString() << '\n';
        return 0;
    case CommandLine::Action::refuse:
        QTextStream(stderr) << "quillmoss: " << command.problem << '\n' << commandLineUsage();
        return 2;
    }
    return 2;
}

// X11 when there is a display, unless the user chose a platform: the taskbar hint of an app
// without a Dock icon is an X11 one.
void choosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// The privileged helper takes the program for what its seal says only while nothing else runs
// in it: no other process of the user may attach to it and write its memory, and Qt takes
// plugins and QML modules from the bundle and the system's folders alone, not from where a
// variable of whoever started it points.
void confineCode()
{
    ::prctl(PR_SET_DUMPABLE, 0);
    for (const char *variable :
         {"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QML2_IMPORT_PATH", "QML_IMPORT_PATH"})
        qunsetenv(variable);
}

} // namespace

int main(int argc, char **argv)
{
    // sudo's askpass client: it prints the password and ends before anything of the app exists.
    // It stays open to the app, which checks what it runs.
    if (const auto socket = askpassSocketArgument(std::span(argv, std::size_t(argc))))
        runAskpassClient(*socket);
    confineCode();

    // Before any thread exists, so that every thread leaves these signals to the main loop.
    QuitRequests::blockSignals();
    const QStringList arguments = argumentList(argc, argv);

    if (const std::optional<int> status = answerCommandLine(arguments))
        return *status;

    // A second copy hands over to the first before it touches anything of ours.
    auto instance = std::make_unique<SingleInstance>();
    if (instance->claim() == SingleInstance::Role::second)
        return 0;

    settleTemporaryFolder();
    choosePlatform();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoss"));
    QCoreApplication::setApplicationVersion(appVersionString());
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Certificates are read once the application exists: the TLS backend is loaded through it.
    auto options = readDeveloperOptions(arguments);
    if (!options) {
        QTextStream(stderr) << "quillmoss: " << options.error() << '\n';
        return 2;
    }
    if (const std::optional<QString> problem = addCatalogues(arguments)) {
        QTextStream(stderr) << "quillmoss: " << *problem << '\n';
        return 2;
    }

    const auto presence = Presence::forDesktop();
    // Without a tray to find it in again, a window ordered out is minimised instead, where a window
    // manager is there to do it.
    const auto shell = ShellApplication::qt([] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                                            [] { return XcbTaskbarState::windowManagerRunning(); });
    QuillmossApp app(
        {.setup = {.home = QDir::homePath(), .services = std::move(*options), .followDesktopAppearance = true},
         .loginItem = isLoginItemLaunch(arguments),
         .statusItem = true},
        Platform::createDefault(), *presence, *shell);
    AppDelegate &delegate = app.delegate();

    // A signal or the session's end is a quit with a reason: it is never taken for the Dock's.
    const QuitEvent withReason{.hasReason = true, .senderPid = std::nullopt, .senderBundleIdentifier = {}};
    QuitRequests quitRequests;
    QObject::connect(&quitRequests, &QuitRequests::quitRequested, &delegate,
                     [&delegate, withReason](QuitReason) { delegate.terminate(withReason); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate, withReason] { delegate.terminate(withReason); });
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &delegate, [&delegate] {
        if (delegate.applicationShouldTerminateAfterLastWindowClosed())
            delegate.terminate();
    });
    QObject::connect(instance.get(), &SingleInstance::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(false); });
    const int status = application.exec();
    // An installed update of the program itself starts as the first copy, once this one has
    // let go of the lock; what it reads was written when it changed.
    if (const std::optional<QString> bundle = app.pendingRelaunch())
        SelfInstall::relaunch(std::move(instance), *RunningApps::processTable(), *bundle);
    return status;
}

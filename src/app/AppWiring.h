#pragma once

#include "app/ServiceAddresses.h"
#include "platform/Platform.h"

#include <QString>

#include <memory>

namespace quillmoss {

class AppActivation;
class FeedSession;
class Foundation;
class HttpClient;
class MacChecker;
class HistoryStore;
class InstallerKit;
class MoveCenter;
class NotificationCenter;
class NotificationHandler;
class Notifier;
class QuillmossModel;
class RollbackCenter;
class ToolCenter;
class UpdateQueue;

// Everything the program runs on below its windows, made once and in the order each part needs
// the others: the history, the update check, the model with every hook src/app fills, the
// installer kit, the tool centre, the UI foundation and, over the model, the update queue and
// the move centre. The
// program and the inspector's model scan start the same way through it. Main thread; the model
// is made after everything its hooks reach, so everything it starts at its construction
// (clean-ups, a restore's recovery) finds its hooks filled.
class AppWiring
{
public:
    struct Setup {
        // The user's home on the Mac whose apps are kept up to date.
        QString home;
        ServiceAddresses services;
        // The program's own bundle (the helper and the App Store tool); none: where the
        // platform's paths put it.
        QString programBundle = {};
        // None: the desktop's notifications over the session bus. Must outlive the wiring.
        NotificationCenter *notifications = nullptr;
        // Whether "System" appearance follows the desktop's settings portal.
        bool followDesktopAppearance = false;
    };

    explicit AppWiring(Setup setup, Platform platform = Platform::createDefault());
    ~AppWiring();
    AppWiring(const AppWiring &) = delete;
    AppWiring &operator=(const AppWiring &) = delete;

    Platform &platform();
    QuillmossModel &model();
    HistoryStore &history();
    Notifier &notifier();
    NotificationHandler &notificationHandler();
    // Fed by the GUI application's state, when there is one.
    AppActivation &activation();
    InstallerKit &installer();
    UpdateQueue &queue();
    RollbackCenter &rollback();
    ToolCenter &tools();
    MoveCenter &move();
    Foundation &foundation();
    // The program's HTTP client, for requests outside the update check (the problem report).
    HttpClient &httpClient();
    // The feed readers' session and the public services' addresses, which the move import's
    // App Store lookups use too.
    const FeedSession &feedSession();
    const ServiceAddresses &serviceAddresses();
    // The update check with its catalogues, which a move centre of one's own reads too.
    MacChecker &checker();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quillmoss

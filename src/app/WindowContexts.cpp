/*
 * Gives the main window, Settings and the tray panel the same model, history, tools, clock,
 * shortcuts and shell, so that a change made through one is seen by the others. The work is done
 * in the constructor's initialiser list: first the helpers this object owns, then the three
 * contexts, which take references and pointers to those helpers and to parts of the wiring. The
 * main window gets the queue itself, while Settings and the panel get the actions built over that
 * same queue. Data progress and backup state come from process-wide shared objects. Whoever uses a
 * context needs this object alive.
 */
#include "app/WindowContexts.h"

#include "app/AppWiring.h"
#include "app/WhatsNewPresenter.h"
#include "model/ModelUtilities.h"
#include "platform/Platform.h"

#include <QString>

namespace quillmoss {

// Members are initialised in the order the class declares them, whatever the order written here,
// and that order matters: the badge is moved in before the Dock tile dereferences it, and the
// shell, backup facts, queue actions, apps and URL handlers exist before the contexts that take
// them. The badge and the platform's defaults are dereferenced unchecked, so neither may be null.
// The badge, own info and settings callback are moved out of `shell`; only its references and
// plain pointers are read after that.
WindowContexts::WindowContexts(AppWiring &wiring, Shell shell)
    : m_badge(std::move(shell.badge))
    , m_dockTile(*m_badge)
    , m_shell(*wiring.platform().defaults, std::move(shell.ownInfo), std::move(shell.openSettings))
    , m_backups(wiring.rollback())
    , m_queueActions(wiring.queue())
    , m_apps(AppLocator::applicationFolders(wiring.platform().paths))
    , m_urlHandlers(UrlHandlers::desktop())
    , m_chooser(wiring.platform().fileChooser.get())
    , m_main({.window = {.model = wiring.model(),
                         .queue = wiring.queue(),
                         .tools = wiring.tools(),
                         .move = wiring.move(),
                         .history = wiring.history(),
                         .defaults = *wiring.platform().defaults,
                         .shortcuts = shell.shortcuts,
                         .clock = wiring.platform().clock,
                         .notices = shell.notices,
                         .shell = m_shell,
                         .dockTile = m_dockTile,
                         .progress = DataProgress::shared(),
                         .backupState = BackupState::shared(),
                         .urlHandlers = m_urlHandlers.get(),
                         .urls = wiring.platform().urls.get(),
                         .apps = m_apps,
                         .backups = &m_backups,
                         .rollback = &wiring.rollback(),
                         .sizes = nullptr,
                         .http = &wiring.httpClient(),
                         .system = &wiring.platform().facts,
                         .feeds = &wiring.feedSession(),
                         .appStoreLookup = wiring.serviceAddresses().appStore,
                         .applications = wiring.platform().paths.resolve(QStringLiteral("/Applications")),
                         .websiteRoot = WhatsNewPresenter::builtWebsiteRoot(),
                         .foundation = &wiring.foundation(),
                         .clipboard = &m_clipboard},
              .updates = shell.updates,
              .onboarding = shell.onboarding,
              .commands = shell.commands,
              .notifier = &wiring.notifier(),
              .activation = &wiring.activation()})
    , m_settings({.model = wiring.model(),
                  .defaults = *wiring.platform().defaults,
                  .clock = wiring.platform().clock,
                  .shortcuts = shell.shortcuts,
                  .tools = wiring.tools(),
                  .move = wiring.move(),
                  .history = wiring.history(),
                  .queueActions = m_queueActions,
                  .beep = m_beep,
                  .shell = m_shell,
                  .backupState = BackupState::shared(),
                  .rollback = &wiring.rollback(),
                  .sizes = nullptr,
                  .notifier = &wiring.notifier(),
                  .activation = &wiring.activation(),
                  .urls = wiring.platform().urls.get(),
                  .http = &wiring.httpClient(),
                  .system = &wiring.platform().facts,
                  .chooser = m_chooser,
                  .foundation = &wiring.foundation(),
                  .updates = shell.updates,
                  .websiteRoot = WhatsNewPresenter::builtWebsiteRoot(),
                  .appVersion = appVersionString()})
    , m_panel({.model = wiring.model(),
               .history = wiring.history(),
               .tools = wiring.tools(),
               .clock = wiring.platform().clock,
               .queueActions = m_queueActions,
               .shortcuts = shell.shortcuts,
               .shell = m_shell})
{}

// Destruction runs in reverse order of declaration, so the contexts go first and the helpers they
// refer to go after them. A new helper used by a context must be declared above it.
WindowContexts::~WindowContexts() = default;

} // namespace quillmoss

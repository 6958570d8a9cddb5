/*
 * Builds the services below the windows in two stages. The Parts constructor makes what needs only
 * the platform and earlier members; the AppWiring constructor then fills the optional slots for
 * the model, the queue, the rollback and the move centre, which also refer to one another. Calls
 * from the model reach the later parts through the hooks of Parts::services(), which look into the
 * queue and rollback slots when they are called. The parts hold references and pointers to each
 * other, so the declaration order in Parts governs both construction and teardown. The accessors
 * return references that are good only while the wiring lives.
 */
#include "AppWiring.h"

#include "app/BackupStoreHooks.h"
#include "app/InstallJournalRecovery.h"
#include "app/InstallerKit.h"
#include "app/MacChecker.h"
#include "app/RestoreRecovery.h"
#include "backups/BackupApps.h"
#include "backups/BackupHousekeeping.h"
#include "core/HttpClient.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "history/HistoryStore.h"
#include "installer/UpdateRouter.h"
#include "model/ModelServices.h"
#include "model/QuillmossModel.h"
#include "move/MacUpdaterImport.h"
#include "move/MoveCenter.h"
#include "platform/AppActivation.h"
#include "platform/DesktopAppearance.h"
#include "platform/LoginItem.h"
#include "platform/NetworkUp.h"
#include "platform/NotificationCenter.h"
#include "platform/PowerSource.h"
#include "platform/RepeatingActivity.h"
#include "platform/Trash.h"
#include "queue/JobOutcome.h"
#include "queue/JobResultApply.h"
#include "queue/UpdateQueue.h"
#include "queue/UpdateResultReporter.h"
#include "records/AppTranslator.h"
#include "records/ScanCache.h"
#include "rollback/RollbackCenter.h"
#include "scan/InstallConditions.h"
#include "scan/NotificationHandler.h"
#include "scan/Notifier.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"
#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/KeptAppIconRenderer.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillmoss {

namespace {

// Null when the setup brings its own center, so no second one is made. The notifier's initializer
// makes the same choice: it dereferences this result only when setup.notifications is null.
std::unique_ptr<NotificationCenter> ownCenter(const AppWiring::Setup &setup)
{
    return setup.notifications ? nullptr : NotificationCenter::freedesktop();
}

QString programBundle(const AppWiring::Setup &setup, const SystemPaths &paths)
{
    // An empty setup value falls back to the platform's mapping of the default path, so the result
    // depends on how `paths` resolves it; a value that is given is used as it stands, without
    // resolving.
    return setup.programBundle.isEmpty() ? paths.resolve(QStringLiteral("/Applications/Quillmoss.app"))
                                         : setup.programBundle;
}

// A notice's update action, handed to the queue while there is one; a coroutine of its own so
// that nothing it needs lives in the hook's closure.
QCoro::Task<void> updateThroughQueue(QPointer<UpdateQueue> queue, QStringList ids)
{
    // The parameters live in the coroutine's own frame, so the ids survive the hook's return. A
    // null queue, as the hook passes before the queue is made, ends the task at once and the ids
    // are dropped.
    if (queue)
        co_await queue->updateFromNotification(std::move(ids));
}

// The result report's service as the build was configured; a build without one sends nothing.
UpdateResultReporter makeReporter(HttpClient &client)
{
    return UpdateResultReporter(client, QUrl(QStringLiteral(QUILLMOSS_ANALYTICS_URL)),
                                QStringLiteral(QUILLMOSS_ANALYTICS_KEY));
}

} // namespace

// Declared in the order they are made; each part is made from the platform and those above it.
struct AppWiring::Parts {
    // The parameters are moved into the first two members, so every later initializer must read
    // `setup` and `platform`, not `given` and `services`, which are moved-from by then.
    // Initializers run in the order the members are declared, not in the order of this list, so a
    // part that needs a new dependency must also be declared below it.
    Parts(Setup given, Platform services)
        : setup(std::move(given))
        , platform(std::move(services))
        , translator(*platform.defaults, *platform.globalDefaults)
        , history(platform.folders, *platform.defaults, platform.clock)
        , activities(ActivityScheduler::sleepLoop(platform.clock))
        , loginItem(LoginItem::autostartEntry(QCoreApplication::applicationFilePath()))
        , scanCache(platform.folders)
        , center(ownCenter(setup))
        , notifier(setup.notifications ? *setup.notifications : *center, *platform.defaults, *platform.globalDefaults,
                   platform.clock)
        , power(PowerSource::system(platform.paths))
        , conditions(*platform.network, *power)
        , checker(platform, platform.paths, setup.home, platform.facts, setup.services)
        , desktop(setup.followDesktopAppearance ? DesktopAppearance::portal() : nullptr)
        , foundation(*platform.defaults, translator, desktop.get())
        , installer(platform, {setup.home, programBundle(setup, platform.paths), setup.services.extraAuthorities})
        , housekeeping(installer.store(), *platform.defaults, platform.folders, platform.paths, platform.clock)
        , backupApps(installer.store(), *platform.archiver, platform.clock)
        , shell(platform.paths)
        , tools(shell, *platform.defaults, platform.clock, history, platform.paths)
        , reporter(makeReporter(checker.client()))
    {
        // The body runs after all members are built, those with default initializers included. The
        // application keeps only a pointer to the translator, which the destructor takes back.
        QCoreApplication::installTranslator(&translator);
        // Before the queue exists: no install of this run is in the journal yet.
        recoverJournaledInstalls(history);
    }

    // A destructor's body runs before any member is destroyed, so the application lets go of the
    // translator while it and the defaults it was made with are still whole.
    ~Parts() { QCoreApplication::removeTranslator(&translator); }

    // Called once, while model, queue and rollback are still empty. The hooks therefore keep
    // addresses of members or of slots, never the contents of a slot. Those addresses hold because
    // Parts sits behind a unique_ptr and is not moved after it is made.
    ModelServices services()
    {
        ModelServices hooks;
        installBackupStore(hooks, housekeeping, backupApps, installer.rollbackArchives());
        installLeftoverSweep(hooks, installer.leftovers());
        installRestoreRecovery(hooks, installer.store(), platform.folders, *platform.cloner);
        // This hook and the next three capture plain pointers to objects owned by foundation,
        // platform, tools and reporter. All of these are declared above the model, so they are
        // destroyed after it and the pointers stay good for the model's whole life.
        hooks.applyAppearance = [appearance = &foundation.appearance()](Appearance chosen) {
            appearance->apply(chosen);
        };
        hooks.isNetworkUp = [network = platform.network.get(), clock = &platform.clock](std::chrono::seconds upTo) {
            return SparkleInstall::isUp(*network, *clock, upTo);
        };
        hooks.checkToolsIfStale = [center = &tools](std::chrono::seconds maxAge) {
            return center->checkIfStale(maxAge);
        };
        hooks.sendDeferredResult = [report = &reporter](const QString &bundleID, const QString &source) {
            report->sendDeferredResult(bundleID, source);
        };
        // The rollback side is made after the model it works on; no scan ends before that.
        hooks.runSnapshotPass = [this] {
            // The slot is tested on each call, so a pass asked for before the rollback side exists
            // is skipped and not kept for later.
            if (rollback)
                rollback->runSnapshotPass();
        };
        // The queue is made after the model, so the hooks find it through its slot.
        hooks.canCancel = [slot = &queue](const QString &id) { return *slot && (*slot)->canCancel(id); };
        // Without a queue there is nothing to cancel: canCancel answers false and this hook does
        // nothing.
        hooks.cancelUpdate = [slot = &queue](const QString &id) {
            if (*slot)
                (*slot)->cancelUpdate(id);
        };
        hooks.updateFromNotification = [slot = &queue](QStringList ids) {
            // The slot is an optional, so its content's address is taken only when it is filled;
            // otherwise null goes in. The address becomes a QPointer, which turns null if the
            // queue is destroyed before the task uses it.
            return updateThroughQueue(*slot ? &**slot : nullptr, std::move(ids));
        };
        // The opener and the home folder are captured by value, so this hook and the planning one
        // below do not depend on the setup or the platform staying in place.
        hooks.loadMacUpdaterSettings = [openDomain = platform.openDomain, home = setup.home] {
            return MacUpdaterImport::load(openDomain, home);
        };
        hooks.planMacUpdaterImport = [home = setup.home](const PropertyValue::Dictionary &settings,
                                                         const QList<MacUpdaterImport::InstalledApp> &apps,
                                                         const QDateTime &now) {
            return MacUpdaterImport::plan(settings, apps, now, home);
        };
        // Like the other queue hooks, this is a no-op until the queue's slot is filled; no pass is
        // remembered for it.
        hooks.autoUpdatePass = [slot = &queue] {
            if (*slot)
                (*slot)->autoUpdatePass();
        };
        hooks.enqueueIfEligible = [slot = &queue](const QString &id) {
            if (*slot)
                (*slot)->enqueueIfEligible(id);
        };
        return hooks;
    }

    // First because the initializers of center, checker, desktop and installer read it; being
    // first, it is also the last to be destroyed.
    Setup setup;
    // Owns the defaults, clock, folders and paths that most members below borrow, so it must stay
    // above them.
    Platform platform;
    AppTranslator translator;
    HistoryStore history;
    std::unique_ptr<ActivityScheduler> activities;
    std::unique_ptr<LoginItem> loginItem;
    ScanCache scanCache;
    // Null when the setup supplied a center. Declared above the notifier, which holds on to
    // whichever of the two was chosen.
    std::unique_ptr<NotificationCenter> center;
    Notifier notifier;
    NotificationHandler handler;
    std::unique_ptr<PowerSource> power;
    InstallConditions conditions;
    AppActivation activation;
    MacChecker checker;
    // Null unless the setup asks to follow the desktop; foundation receives the plain pointer and
    // so has to be declared after it.
    std::unique_ptr<DesktopAppearance> desktop;
    Foundation foundation;
    InstallerKit installer;
    // Every install the queue starts, over the kit's routes as they are at its start.
    UpdateRouter router{[this] { return installer.routes(); }};
    BackupHousekeeping housekeeping;
    BackupApps backupApps;
    ToolShell shell;
    ToolCenter tools;
    // Its initializer takes the client from checker, so it belongs below that member.
    UpdateResultReporter reporter;
    // From here on the members are slots that the AppWiring constructor fills, because their
    // arguments include other finished parts and the hooks of services(). They are destroyed in
    // reverse order, the move centre first and the model last, so each goes before those it refers
    // to.
    std::optional<QuillmossModel> model;
    std::optional<JobOutcome> outcome;
    std::optional<JobResultApply> resultApply;
    std::optional<UpdateQueue> queue;
    std::optional<RollbackCenter> rollback;
    // What the move import moves a refused bundle to; made before the move center that uses it.
    std::unique_ptr<Trash> trash = Trash::system();
    std::optional<MoveCenter> move;
};

// The order of the steps below is fixed by what each takes: outcome and resultApply need the
// model, the queue needs both of them, and the rollback needs the queue. Dereferencing a slot
// before its emplace would be undefined.
AppWiring::AppWiring(Setup setup, Platform platform)
    : m_parts(std::make_unique<Parts>(std::move(setup), std::move(platform)))
{
    Parts &p = *m_parts;
    installKeptAppIcons();
    // The hooks from p.services() are an argument here, so they are complete before the model's
    // constructor starts. Whatever the model calls while it is being made already has its hook,
    // though those that lead to the queue or the rollback still find an empty slot.
    p.model.emplace(ModelEnvironment{.defaults = *p.platform.defaults,
                                     .clock = p.platform.clock,
                                     .history = p.history,
                                     .activities = *p.activities,
                                     .loginItem = *p.loginItem,
                                     .urlOpener = *p.platform.urls,
                                     .scanCache = p.scanCache,
                                     .scanner = p.checker.scanner(),
                                     .notifier = p.notifier,
                                     .notificationHandler = p.handler,
                                     .installConditions = p.conditions,
                                     .runningApps = *p.platform.runningApps,
                                     .activation = p.activation,
                                     .checker = p.checker.checker(),
                                     .runCheck = {},
                                     .globalDefaults = p.platform.globalDefaults.get()},
                    p.services());
    connectBackupStore(*p.model, p.housekeeping, p.backupApps);
    // Made before the queue, which receives references to this and to resultApply.
    p.outcome.emplace(*p.model, p.checker.scanner(), p.installer.ledger(), p.platform.paths);
    p.resultApply.emplace(*p.model,
                          JobResultApply::Services{
                              .history = p.history,
                              .space = p.installer.space(),
                              .clock = p.platform.clock,
                              .reportResult =
                                  [report = &p.reporter](const HistoryEntry &entry, std::optional<QString> reason,
                                                         std::optional<QString> detail) {
                                      report->sendUpdateResult(entry, std::move(reason), std::move(detail));
                                  },
                              .requestPermissionRecovery = [model = &*p.model] { model->requestPermissionRecovery(); },
                          });
    // Once this returns, the model's queue hooks begin to have an effect. The router is handed
    // over instead of a set of routes, so it can ask the installer kit anew for each install.
    p.queue.emplace(*p.model, p.router, p.checker.scanner(), p.platform.clock,
                    UpdateQueue::RunParts{.defaults = *p.platform.defaults,
                                          .physicalMemory = p.platform.facts.physicalMemory(),
                                          .outcome = *p.outcome,
                                          .apply = *p.resultApply,
                                          .ledger = p.installer.ledger()});
    p.queue->setDesktop({*p.platform.runningApps, *p.platform.windows, *p.platform.urls, p.handler});
    // The helper is asked each time the queue calls the function, so a helper that is replaced
    // while the program runs is noticed without setting these parts again.
    p.queue->setAutoParts({.defaults = *p.platform.defaults,
                           .runningApps = *p.platform.runningApps,
                           .conditions = p.conditions,
                           .isHelperCurrent = [helper = &p.installer.helper()] { return helper->isHelperCurrent(); }});
    // Takes committedInstalls() from the queue, so the queue's slot must be filled first.
    p.rollback.emplace(
        *p.model,
        RollbackCenter::Store{p.installer.store(), p.installer.dataBackups(), p.installer.previousVersions(),
                              p.installer.rollbackArchives(), p.installer.space(), p.backupApps, p.housekeeping},
        RollbackCenter::Services{*p.platform.defaults, *p.platform.runningApps, p.queue->committedInstalls(),
                                 p.platform.clock, *p.platform.cloner, *p.platform.folderPicker});
    p.rollback->setRollbackParts({p.history, p.checker.scanner(), *p.platform.windows, p.platform.paths});
    // A static setting, put in place before the first move centre of this wiring is made.
    MoveCenter::setIconRenderer(keptAppIconPng);
    p.move.emplace(MoveCenter::Services{.chooser = *p.platform.fileChooser,
                                        .viewer = *p.platform.fileViewer,
                                        .history = p.history,
                                        .clock = p.platform.clock,
                                        .defaults = *p.platform.defaults,
                                        .caskLoader = p.checker.caskIndex(),
                                        .sources = p.checker.sources(),
                                        .facts = p.platform.facts,
                                        .paths = p.platform.paths,
                                        .homeFolder = p.setup.home,
                                        .tools = p.tools.runContext()});
    p.move->setModel(&*p.model);
    // The direct route is read once, at this point, unlike the queue's router, which looks the
    // routes up through a function. The trash is declared above the move centre and therefore
    // outlives it.
    p.move->setInstallParts({p.installer.routes().direct, p.checker.session(), *p.trash});
}

// Defaulted here and not in the header, because unique_ptr needs the complete Parts to delete it.
AppWiring::~AppWiring() = default;

Platform &AppWiring::platform()
{
    return m_parts->platform;
}

QuillmossModel &AppWiring::model()
{
    // The constructor fills this slot and nothing here empties it, so the dereference holds for
    // any finished wiring. The same goes for queue(), rollback() and move().
    return *m_parts->model;
}

HistoryStore &AppWiring::history()
{
    return m_parts->history;
}

Notifier &AppWiring::notifier()
{
    return m_parts->notifier;
}

NotificationHandler &AppWiring::notificationHandler()
{
    return m_parts->handler;
}

AppActivation &AppWiring::activation()
{
    return m_parts->activation;
}

InstallerKit &AppWiring::installer()
{
    return m_parts->installer;
}

UpdateQueue &AppWiring::queue()
{
    return *m_parts->queue;
}

RollbackCenter &AppWiring::rollback()
{
    return *m_parts->rollback;
}

MoveCenter &AppWiring::move()
{
    return *m_parts->move;
}

ToolCenter &AppWiring::tools()
{
    return m_parts->tools;
}

Foundation &AppWiring::foundation()
{
    return m_parts->foundation;
}

HttpClient &AppWiring::httpClient()
{
    // The same client the result reporter was made with.
    return m_parts->checker.client();
}

const FeedSession &AppWiring::feedSession()
{
    return m_parts->checker.session();
}

const ServiceAddresses &AppWiring::serviceAddresses()
{
    // The same addresses the checker was built from.
    return m_parts->setup.services;
}

MacChecker &AppWiring::checker()
{
    return m_parts->checker;
}

} // namespace quillmoss

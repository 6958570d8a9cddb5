/*
 * Builds the presenters of one Settings view and parents them to that view, so they go when it
 * goes. One entry point makes the window's presenter, the other makes a presenter for each block
 * and hands them to the content presenter. The two meet through the view's direct children: the
 * general and ignored-apps blocks look up the window's presenter there to borrow its state, so the
 * window's presenter has to exist first or they get a null state. The self-update controls are
 * shared the same way, whichever side asks first.
 */
#include "app/SettingsWindowParts.h"

#include "app/AppUpdater.h"
#include "app/AppUpdaterControls.h"
#include "app/ApplicationBeep.h"
#include "app/WhatsNewPresenter.h"
#include "backups/BackupState.h"
#include "core/TaskHandle.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/PrivateSize.h"
#include "platform/SystemFacts.h"
#include "platform/VolumeInfo.h"
#include "rollback/BackupStoreMove.h"
#include "rollback/RollbackCenter.h"
#include "ui/menubar/AutopilotPausePresenter.h"
#include "ui/menubar/UpdateQueueActions.h"
#include "ui/settings/BackupSettingsPresenter.h"
#include "ui/settings/GeneralSettingsPresenter.h"
#include "ui/settings/IgnoredAppsPresenter.h"
#include "ui/settings/MoveFileCommands.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/settings/SourceSettingsPresenter.h"
#include "ui/settings/UpdateSettingsPresenter.h"

namespace quillmoss {

namespace {

// The updater's controls for `view`, made once with it; none without an updater with a feed.
SelfUpdateControls *selfUpdateFor(QObject &view, const SheetHost::Stores &stores)
{
    // The window's presenter and the contents both ask for these controls, and the second request
    // has to get the object the first one made. Searching direct children only keeps the controls
    // of a view nested deeper from being taken for this one's.
    if (auto *made = view.findChild<AppUpdaterControls *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    // The store hands out a plain QObject, so a missing callback, a null result and an object of
    // another type all end as null here.
    auto *updater = qobject_cast<AppUpdater *>(stores.updater ? stores.updater() : nullptr);
    if (!updater || !updater->hasFeed())
        return nullptr;
    return new AppUpdaterControls(*updater, &view);
}

UpdateSettingsPresenter *makeUpdateSettings(QObject &view, const SheetHost::Stores &stores)
{
    // Without facts from the stores, a temporary SystemFacts is asked once; the presenter gets the
    // number, not the object.
    const std::uint64_t memory = stores.system ? stores.system->physicalMemory() : SystemFacts().physicalMemory();
    // Its own view of the window's settings: it follows the same defaults key as the window's.
    auto *state = new SettingsState(stores.defaults, &view);
    auto *actions = new UpdateQueueActions(stores.queue, &view);
    auto *pause = new AutopilotPausePresenter({stores.model, *actions, stores.clock}, &view);
    return new UpdateSettingsPresenter(
        {.model = stores.model, .state = state, .physicalMemory = memory, .pause = pause}, &view);
}

BackupSettingsPresenter *makeBackupSettings(QObject &view, const SheetHost::Stores &stores)
{
    // The callbacks below run long after this call, so they capture this pointer by value and not
    // the `stores` reference. The rollback centre must therefore outlive the view.
    RollbackCenter *rollback = stores.rollback;
    if (!rollback)
        return nullptr;
    // Made on the first call and kept for the rest of the run, so the Settings views built later
    // use the same object.
    static const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    std::shared_ptr<const PrivateSize> sizes = stores.sizes ? stores.sizes : PrivateSize::system();
    return new BackupSettingsPresenter(
        {.model = stores.model,
         .store = rollback->store().store,
         .volumes = *volumes,
         .state = BackupState::shared(),
         .sizes = std::move(sizes),
         .useThisMac = [rollback] { rollback->mover().useDefaultBackupLocation(); },
         .chooseLocation =
             [rollback] {
                 // Choosing a location is a coroutine while this callback is a plain function, so
                 // a task runs it and the callback does not await the result.
                 TaskHandle::start([rollback](CancelToken) -> QCoro::Task<void> {
                     co_await rollback->mover().chooseBackupLocation();
                 });
             },
         .dataBackupCandidates = [rollback] { return rollback->dataBackupCandidates(); }},
        &view);
}

// The window's own state, where the blocks' questions are asked; none before its presenter.
SettingsState *windowStateOf(QObject &view)
{
    // The state belongs to the window's presenter, so the pointer is good only as long as that
    // presenter lives. Null means that makeSettingsWindow has not run for this view.
    auto *window = view.findChild<SettingsWindowPresenter *>(QString(), Qt::FindDirectChildrenOnly);
    return window ? &window->state() : nullptr;
}

GeneralSettingsPresenter *makeGeneralSettings(QObject &view, const SheetHost::Stores &stores)
{
    // Taken as a pointer for the two callbacks, which outlive the `stores` reference passed in
    // here.
    MoveCenter *move = &stores.move;
    return new GeneralSettingsPresenter(
        {.model = stores.model,
         .history = stores.history,
         .state = windowStateOf(view),
         .move = move,
         .exportMoveFile = [move] { TaskHandle::start([move](CancelToken) { return exportMoveFile(move); }); },
         .importMoveFile = [move] { importMoveFile(*move); }},
        &view);
}

IgnoredAppsPresenter *makeIgnoredApps(QObject &view, const SheetHost::Stores &stores)
{
    QuillmossModel *model = &stores.model;
    return new IgnoredAppsPresenter({.model = stores.model,
                                     .state = windowStateOf(view),
                                     .chooser = stores.chooser,
                                     .load = [model] { return model->services().loadMacUpdaterSettings(); }},
                                    &view);
}

} // namespace

// Does not look for an earlier presenter, so a second call on the same view would add another one;
// SheetHost::settingsWindowFor searches before it calls. The self-update controls are null when
// there is no updater with a feed.
SettingsWindowPresenter *makeSettingsWindow(QObject &view, const SheetHost::Stores &stores)
{
    return new SettingsWindowPresenter({.model = stores.model,
                                        .defaults = stores.defaults,
                                        .clock = stores.clock,
                                        .notifier = stores.notifier,
                                        .activation = stores.activation,
                                        .selfUpdate = selfUpdateFor(view, stores),
                                        .reduceMotion = stores.reduceMotion,
                                        .urls = stores.urls},
                                       &view);
}

// Each call makes new block presenters, so the caller has to check for an existing content
// presenter first, as SheetHost::settingsContentFor does. Without a rollback centre the backup
// block is null.
SettingsContentPresenter *makeSettingsContent(QObject &view, const SheetHost::Stores &stores)
{
    // One beep serves the contents of each Settings view, and being static it outlives them.
    static ApplicationBeep beep;
    return new SettingsContentPresenter(
        {.model = stores.model,
         .shortcuts = stores.shortcuts,
         .beep = beep,
         .selfUpdate = selfUpdateFor(view, stores),
         .urls = stores.urls,
         .websiteRoot = WhatsNewPresenter::builtWebsiteRoot(),
         .appVersion = appVersionString(),
         .updateSettings = makeUpdateSettings(view, stores),
         .sourceSettings = new SourceSettingsPresenter({.model = stores.model,
                                                        .tools = stores.tools,
                                                        .paths = SystemPaths::fromEnvironment(),
                                                        .terminal = TerminalLauncher::fromEnvironment()},
                                                       &view),
         .backupSettings = makeBackupSettings(view, stores),
         .generalSettings = makeGeneralSettings(view, stores),
         .ignoredApps = makeIgnoredApps(view, stores)},
        &view);
}

} // namespace quillmoss

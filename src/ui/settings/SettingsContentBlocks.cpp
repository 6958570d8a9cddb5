/*
 * Assembles the services of the settings content from the pointers QML has set, creating the
 * presenters of the separate blocks on the way. start() calls servicesOfBlocks() when no services
 * were handed in. The required pointers are dereferenced unchecked, so they must be set by then;
 * the rollback side may be absent. Some presenters share the window's settings state, while the
 * Updates block works over one of its own.
 */
#include "ui/settings/SettingsContentPresenter.h"

#include "backups/BackupState.h"
#include "core/TaskHandle.h"
#include "platform/VolumeInfo.h"
#include "rollback/BackupStoreMove.h"
#include "ui/menubar/AutopilotPausePresenter.h"
#include "ui/settings/BackupSettingsPresenter.h"
#include "ui/settings/GeneralSettingsPresenter.h"
#include "ui/settings/IgnoredAppsPresenter.h"
#include "ui/settings/MoveFileCommands.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SourceSettingsPresenter.h"
#include "ui/settings/UpdateSettingsPresenter.h"

#include <memory>

namespace quillmoss {

namespace {

// The Updates block over a settings state of its own, which follows the same defaults keys as
// the window's.
UpdateSettingsPresenter *makeUpdateSettings(QuillmossModel &model, UserDefaults &defaults, QueueActions &actions,
                                            Clock &clock, const SystemFacts &system, QObject *parent)
{
    // Read once: the presenter gets a plain number, so setting another `system` later doesn't
    // reach it.
    const std::uint64_t memory = system.physicalMemory();
    auto *pause = new AutopilotPausePresenter({model, actions, clock}, parent);
    return new UpdateSettingsPresenter(
        {.model = model, .state = new SettingsState(defaults, parent), .physicalMemory = memory, .pause = pause},
        parent);
}

// Null without a rollback center, which leaves the Backups block empty. Otherwise the callbacks
// keep the bare `rollback` pointer, so the center must outlive the presenter.
BackupSettingsPresenter *makeBackupSettings(QuillmossModel &model, BackupState &state, RollbackCenter *rollback,
                                            PrivateSize *sizes, QObject *parent)
{
    // Must come first, since both the store reference and the callbacks below go through
    // `rollback`.
    if (!rollback)
        return nullptr;
    // One instance for the whole program, made on the first call that has a rollback center. Being
    // static, it outlives the presenters that are handed a reference to it.
    static const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    return new BackupSettingsPresenter(
        {.model = model,
         .store = rollback->store().store,
         .volumes = *volumes,
         .state = state,
         .sizes = PrivateSize::givenOrSystem(sizes),
         .useThisMac = [rollback] { rollback->mover().useDefaultBackupLocation(); },
         .chooseLocation =
             [rollback] {
                 // Choosing a location is a coroutine, so it runs as a task of its own and the
                 // callback returns without waiting for it.
                 TaskHandle::start([rollback](CancelToken) -> QCoro::Task<void> {
                     co_await rollback->mover().chooseBackupLocation();
                 });
             },
         .dataBackupCandidates = [rollback] { return rollback->dataBackupCandidates(); }},
        parent);
}

} // namespace

SettingsContentPresenter::Services SettingsContentPresenter::servicesOfBlocks()
{
    // Copied to locals so that the callbacks below capture these pointers and not this presenter;
    // a property set later doesn't reach them.
    MoveCenter *move = m_move;
    QuillmossModel *model = m_model;
    SettingsState *windowState = &m_window->state();
    // Designated initializers must follow the order in which Services declares its members, and
    // they are evaluated in that order, so the block presenters are created from Updates to
    // Ignored apps. The plain values, such as the site root and version, are copied as they stand
    // now.
    return {.model = *m_model,
            .shortcuts = *m_shortcuts,
            .beep = *m_beep,
            .selfUpdate = m_selfUpdate,
            .urls = m_urls,
            .websiteRoot = m_websiteRoot,
            .appVersion = m_appVersion,
            .updateSettings = makeUpdateSettings(*m_model, *m_defaults, *m_queueActions, *m_clock, m_system, this),
            .sourceSettings = new SourceSettingsPresenter({.model = *m_model,
                                                           .tools = *m_tools,
                                                           .paths = SystemPaths::fromEnvironment(),
                                                           .terminal = TerminalLauncher::fromEnvironment()},
                                                          this),
            .backupSettings = makeBackupSettings(*m_model, *m_backupState, m_rollback, m_sizes, this),
            .generalSettings = new GeneralSettingsPresenter(
                {.model = *m_model,
                 .history = *m_history,
                 .state = windowState,
                 .move = move,
                 .exportMoveFile = [move] { TaskHandle::start([move](CancelToken) { return exportMoveFile(move); }); },
                 .importMoveFile = [move] { importMoveFile(*move); }},
                this),
            .ignoredApps =
                new IgnoredAppsPresenter({.model = *m_model,
                                          .state = windowState,
                                          .chooser = m_chooser,
                                          .load = [model] { return model->services().loadMacUpdaterSettings(); }},
                                         this)};
}

} // namespace quillmoss

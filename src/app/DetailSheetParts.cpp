#include "app/DetailSheetParts.h"

#include "backups/RollbackArchives.h"
#include "core/TaskHandle.h"
#include "model/SetappClient.h"
#include "platform/UrlOpener.h"
#include "queue/UpdateQueue.h"
#include "records/DataBackupSettings.h"
#include "rollback/RollbackCenter.h"
#include "ui/detail/DetailActionsPresenter.h"
#include "ui/detail/DetailPresenter.h"

#include <QDir>
#include <QJSEngine>
#include <QPointer>

namespace quillmoss {

DetailPresenter *makeDetail(QObject &view, SheetViewPresenter &window, const SheetHost::Stores &stores)
{
    if (!window.detail())
        return nullptr;
    QPointer<SheetViewPresenter> guarded(&window);
    QPointer<UpdateQueue> queue(&stores.queue);
    std::shared_ptr<const AppLocator> apps = stores.apps;
    auto *detail = new DetailPresenter(*window.detail(),
                                       {.model = stores.model,
                                        .history = stores.history,
                                        .clock = stores.clock,
                                        .autoUpdateNote = [queue](const AppRecord &record) -> std::optional<QString> {
                                            return queue ? queue->autoUpdateNote(record) : std::nullopt;
                                        },
                                        .canRollBack = stores.canRollBack,
                                        .setappInstalled = [apps] { return apps && isSetappInstalled(*apps); },
                                        .openSetapp = stores.openSetapp,
                                        .dataLocations = stores.dataLocations,
                                        .backupsRoot = stores.backupsRoot,
                                        .dismiss =
                                            [guarded] {
                                                if (guarded)
                                                    guarded->closeDetail();
                                            }},
                                       &view);
    QJSEngine::setObjectOwnership(detail, QJSEngine::CppOwnership);
    return detail;
}

DetailActionsPresenter *makeDetailActions(QObject &view, DetailPresenter &detail, const SheetHost::Stores &stores)
{
    QPointer<UpdateQueue> queue(&stores.queue);
    QPointer<RollbackCenter> rollback(stores.rollback);
    UrlOpener *urls = stores.urls;
    UserDefaults *defaults = &stores.defaults;
    DetailActionsPresenter::Operations operations{
        .updateApp =
            [queue](const AppRecord &record) {
                if (queue)
                    queue->updateApp(record);
            },
        .openUrl =
            [urls](const QUrl &url) {
                if (urls)
                    TaskHandle::start([urls, url](CancelToken) -> QCoro::Task<void> { co_await urls->open(url); });
            },
        .loadRollbackDataSummary = [rollback](QString id) -> QCoro::Task<std::optional<DataBackup::Summary>> {
            if (!rollback)
                co_return std::nullopt;
            co_return co_await rollback->loadRollbackDataSummary(id);
        },
        .rollBack =
            [rollback](const AppRecord &record, bool withSettings, bool withData) {
                if (rollback)
                    rollback->rollBack(record, withSettings, withData);
            },
        .undoRollback =
            [rollback](const QString &id) {
                if (rollback)
                    rollback->undoRollback(id);
            },
        .isDataBackedUp = [rollback](const QString &id) { return rollback && rollback->isDataBackedUp(id); },
        .setDataBackup =
            [rollback](bool on, const QString &id) {
                if (rollback)
                    rollback->setDataBackup(on, id);
            },
        .backUpDataNow = [rollback](const AppRecord &record) -> std::optional<QString> {
            return rollback ? rollback->backUpDataNow(record) : std::nullopt;
        },
        .restoreData = [rollback](const AppRecord &record, const QString &snapshot) -> std::optional<QString> {
            return rollback ? rollback->restorer().restoreData(record, snapshot) : std::nullopt;
        },
        .isAppRunning =
            [running = stores.isAppRunning](const AppRecord &record) { return running && running(record.app.path); },
        .rollbackArchive = [rollback](const QString &id) -> std::optional<QString> {
            return rollback ? rollback->store().archives.rollbackArchive(id) : std::nullopt;
        },
        .unchangedSince = [defaults](const QString &id) -> std::optional<QDateTime> {
            const DataBackup::RunDates runs = loadSnapshotRuns(*defaults, DataBackup::unchangedKey);
            return runs.contains(id) ? std::optional(runs.value(id)) : std::nullopt;
        },
        .home = QDir::homePath()};
    auto *actions = new DetailActionsPresenter(detail, std::move(operations), &view);
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

} // namespace quillmoss

#pragma once

#include "backups/BackupState.h"
#include "backups/DataProgress.h"
#include "catalogs/MASCatalog.h"
#include "core/Clock.h"
#include "core/HttpClient.h"
#include "core/NotificationHub.h"
#include "feeds/FeedSession.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/AppLocator.h"
#include "platform/PrivateSize.h"
#include "platform/SystemFacts.h"
#include "platform/UrlHandlers.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "queue/UpdateQueue.h"
#include "rollback/RollbackCenter.h"
#include "scan/DockTile.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/BackupFacts.h"
#include "ui/tools/Clipboard.h"
#include "ui/window/SelfUpdater.h"
#include "ui/window/ShortcutCenter.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quillmoss {

// What the main window's views, its pages and its sheets are built over, in one object the app
// makes once: the window's views name this type, while the app hands them its own context,
// which adds what only the app reads. Nothing here changes after it is made.
class WindowContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ model CONSTANT)
    Q_PROPERTY(quillmoss::UpdateQueue *queue READ queue CONSTANT)
    Q_PROPERTY(quillmoss::ToolCenter *tools READ tools CONSTANT)
    Q_PROPERTY(quillmoss::MoveCenter *move READ move CONSTANT)
    Q_PROPERTY(quillmoss::HistoryStore *history READ history CONSTANT)
    Q_PROPERTY(quillmoss::UserDefaults *defaults READ defaults CONSTANT)
    Q_PROPERTY(quillmoss::ShortcutCenter *shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(quillmoss::Clock *clock READ clock CONSTANT)
    Q_PROPERTY(quillmoss::NotificationHub *notices READ notices CONSTANT)
    Q_PROPERTY(quillmoss::AppShell *shell READ shell CONSTANT)
    Q_PROPERTY(quillmoss::DockTile *dockTile READ dockTile CONSTANT)
    Q_PROPERTY(quillmoss::DataProgress *progress READ progress CONSTANT)
    Q_PROPERTY(quillmoss::BackupState *backupState READ backupState CONSTANT)
    Q_PROPERTY(quillmoss::UrlHandlers *urlHandlers READ urlHandlers CONSTANT)
    Q_PROPERTY(quillmoss::UrlOpener *urls READ urls CONSTANT)
    Q_PROPERTY(quillmoss::AppLocator *apps READ apps CONSTANT)
    Q_PROPERTY(quillmoss::BackupFacts *backups READ backups CONSTANT)
    Q_PROPERTY(quillmoss::RollbackCenter *rollback READ rollback CONSTANT)
    Q_PROPERTY(quillmoss::PrivateSize *sizes READ sizes CONSTANT)
    Q_PROPERTY(quillmoss::HttpClient *http READ http CONSTANT)
    Q_PROPERTY(quillmoss::SystemFacts system READ system CONSTANT)
    Q_PROPERTY(const quillmoss::FeedSession *feeds READ feeds CONSTANT)
    Q_PROPERTY(quillmoss::MASCatalog::Settings appStoreLookup READ appStoreLookup CONSTANT)
    Q_PROPERTY(QString applications READ applications CONSTANT)
    Q_PROPERTY(QString websiteRoot READ websiteRoot CONSTANT)
    Q_PROPERTY(quillmoss::Foundation *foundation READ foundation CONSTANT)
    Q_PROPERTY(quillmoss::Clipboard *clipboard READ clipboard CONSTANT)
    Q_PROPERTY(quillmoss::SelfUpdater *updater READ updater NOTIFY updaterChanged)

public:
    // The references and whatever the pointers point at must outlive the context; a null
    // pointer is a part the window goes without.
    struct Parts {
        QuillmossModel &model;
        UpdateQueue &queue;
        ToolCenter &tools;
        MoveCenter &move;
        HistoryStore &history;
        UserDefaults &defaults;
        ShortcutCenter &shortcuts;
        Clock &clock;
        NotificationHub &notices;
        AppShell &shell;
        DockTile &dockTile;
        // Where the data copies report their progress and the backup stores their changes.
        DataProgress &progress;
        BackupState &backupState;
        UrlHandlers *urlHandlers = nullptr;
        UrlOpener *urls = nullptr;
        // Shared with the lookups that run off the main thread.
        std::shared_ptr<AppLocator> apps = nullptr;
        BackupFacts *backups = nullptr;
        RollbackCenter *rollback = nullptr;
        PrivateSize *sizes = nullptr;
        HttpClient *http = nullptr;
        const SystemFacts *system = nullptr;
        const FeedSession *feeds = nullptr;
        MASCatalog::Settings appStoreLookup = {};
        QString applications = {};
        // Where What's New's link points.
        QString websiteRoot = {};
        // None leaves the pages out.
        Foundation *foundation = nullptr;
        Clipboard *clipboard = nullptr;
    };

    explicit WindowContext(Parts parts, QObject *parent = nullptr);

    QuillmossModel *model() const { return &m_parts.model; }
    UpdateQueue *queue() const { return &m_parts.queue; }
    ToolCenter *tools() const { return &m_parts.tools; }
    MoveCenter *move() const { return &m_parts.move; }
    HistoryStore *history() const { return &m_parts.history; }
    UserDefaults *defaults() const { return &m_parts.defaults; }
    ShortcutCenter *shortcuts() const { return &m_parts.shortcuts; }
    Clock *clock() const { return &m_parts.clock; }
    NotificationHub *notices() const { return &m_parts.notices; }
    AppShell *shell() const { return &m_parts.shell; }
    DockTile *dockTile() const { return &m_parts.dockTile; }
    DataProgress *progress() const { return &m_parts.progress; }
    BackupState *backupState() const { return &m_parts.backupState; }
    UrlHandlers *urlHandlers() const { return m_parts.urlHandlers; }
    UrlOpener *urls() const { return m_parts.urls; }
    AppLocator *apps() const { return m_parts.apps.get(); }
    BackupFacts *backups() const { return m_parts.backups; }
    RollbackCenter *rollback() const { return m_parts.rollback; }
    PrivateSize *sizes() const { return m_parts.sizes; }
    HttpClient *http() const { return m_parts.http; }
    // The machine's facts; the defaults without any.
    SystemFacts system() const { return m_parts.system ? *m_parts.system : SystemFacts(); }
    const FeedSession *feeds() const { return m_parts.feeds; }
    MASCatalog::Settings appStoreLookup() const { return m_parts.appStoreLookup; }
    QString applications() const { return m_parts.applications; }
    QString websiteRoot() const { return m_parts.websiteRoot; }
    Foundation *foundation() const { return m_parts.foundation; }
    Clipboard *clipboard() const { return m_parts.clipboard; }
    // The program's own updater, which only the app can make; none here.
    virtual SelfUpdater *updater() const { return nullptr; }

Q_SIGNALS:
    void updaterChanged();

private:
    Parts m_parts;
};

} // namespace quillmoss

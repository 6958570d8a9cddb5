#pragma once

#include "platform/PropertyValue.h"
#include "scan/DockTile.h"
#include "ui/window/SheetViewPresenter.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;
class QWindow;

namespace quillmoss {

class AppActivation;
class AppLocator;
class Clock;
class FileChooser;
class Foundation;
class HistoryStore;
struct InstalledApp;
class LauncherBadge;
class MoveCenter;
class Notifier;
class NotificationHub;
class PrivateSize;
class QuillmossModel;
class RollbackCenter;
class ShortcutCenter;
class SystemFacts;
class ToolCenter;
class UpdateQueue;
class UrlOpener;
class UserDefaults;

// Gives each main window content it builds a presenter of its own over the app's stores, so a
// content built anew starts from fresh state, and keeps the one Dock tile they feed. While a
// progress shows, the window's icon carries it too.
class SheetHost final : public QObject
{
    Q_OBJECT
public:
    // Everything referred to must outlive the host.
    struct Stores {
        QuillmossModel &model;
        UpdateQueue &queue;
        ShortcutCenter &shortcuts;
        ToolCenter &tools;
        MoveCenter &move;
        HistoryStore &history;
        UserDefaults &defaults;
        Clock &clock;
        NotificationHub &hub;
        // The program's own information dictionary, which tells whether What's New is due.
        PropertyValue::Dictionary ownInfo;
        std::function<bool()> reduceMotion;
        std::function<void()> openSettings;
        // The scheme the window draws in now; light when not given.
        std::function<bool()> isDark = {};
        // The program's own updater for the sidebar's notice, or none where no updater runs.
        std::function<QObject *()> updater = {};
        // Finds the App Store's icon for "Open the App Store"; none leaves the button plain.
        std::function<QCoro::Task<std::optional<QImage>>()> storeAppIcon = {};
        // Opens the What's New sheet's link; none: the link opens nothing.
        UrlOpener *urls = nullptr;
        // The rollback side for the Settings window's backups; none leaves them out.
        RollbackCenter *rollback = nullptr;
        // What the Settings window measures kept files with; none: the system's.
        std::shared_ptr<const PrivateSize> sizes = {};
        // What the Settings window reads the notification permission from; none: never read.
        Notifier *notifier = nullptr;
        // Tells the Settings window when the program becomes active again; none: never.
        AppActivation *activation = nullptr;
        // The Mac the Settings window tells the memory of; none: this machine's.
        const SystemFacts *system = nullptr;
        // Picks the support form's attachments; without it the form in Settings does nothing.
        FileChooser *chooser = nullptr;
    };

    SheetHost(Stores stores, std::unique_ptr<LauncherBadge> badge, QObject *parent = nullptr);
    // The same over a Dock tile kept elsewhere, which must outlive the host.
    SheetHost(Stores stores, DockTile &dockTile, QObject *parent = nullptr);
    ~SheetHost() override;

    // The presenter of `view`, made on the first call and destroyed with `view`.
    Q_INVOKABLE QObject *presenterFor(QObject *view);
    // The presenters of `view`'s sidebar, header and status pill, made with its presenter.
    Q_INVOKABLE QObject *sidebarFor(QObject *view);
    Q_INVOKABLE QObject *headerFor(QObject *view);
    Q_INVOKABLE QObject *statusLineFor(QObject *view);
    Q_INVOKABLE QObject *updater() const;
    // The presenters of the Settings view `view` (its window, and its blocks' contents), made on
    // the first call and destroyed with `view`.
    Q_INVOKABLE QObject *settingsWindowFor(QObject *view);
    Q_INVOKABLE QObject *settingsContentFor(QObject *view);
    DockTile &dockTile() { return m_dockTile; }
    // The What's New sheet over the window `over` stands in, made in the engine that made
    // `over`; `onDismiss` runs however it closes. Nothing without a window or an engine.
    void presentWhatsNew(QQuickItem &over, std::function<void()> onDismiss = {});

    // The shell hooks the presenters get: What's New from the program's own version, the
    // notices through `hub`, the open-settings action handed to the app delegate.
    SheetViewPresenter::Shell shell() const;

private:
    void makeChrome(SheetViewPresenter &presenter, QObject &view);

    Stores m_stores;
    std::unique_ptr<LauncherBadge> m_badge;
    std::unique_ptr<DockTile> m_ownDockTile;
    DockTile &m_dockTile;
};

// The window's icon with `progress` drawn over it, or its plain icon without one.
void showProgressIcon(QWindow &window, std::optional<double> progress);

} // namespace quillmoss

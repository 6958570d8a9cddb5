#pragma once

#include "platform/PropertyValue.h"
#include "scan/DockTile.h"
#include "ui/window/SheetViewPresenter.h"

#include <QObject>

#include <functional>
#include <memory>

class QQuickItem;
class QWindow;

namespace quillmoss {

class Clock;
class HistoryStore;
class LauncherBadge;
class MoveCenter;
class NotificationHub;
class QuillmossModel;
class ShortcutCenter;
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
        // Opens the What's New sheet's link; none: the link opens nothing.
        UrlOpener *urls = nullptr;
    };

    SheetHost(Stores stores, std::unique_ptr<LauncherBadge> badge, QObject *parent = nullptr);
    ~SheetHost() override;

    // The presenter of `view`, made on the first call and destroyed with `view`.
    Q_INVOKABLE QObject *presenterFor(QObject *view);
    DockTile &dockTile() { return m_dockTile; }
    // The What's New sheet over the window `over` stands in, made in the engine that made
    // `over`; `onDismiss` runs however it closes. Nothing without a window or an engine.
    void presentWhatsNew(QQuickItem &over, std::function<void()> onDismiss = {});

    // The shell hooks the presenters get: What's New from the program's own version, the
    // notices through `hub`, the open-settings action handed to the app delegate.
    SheetViewPresenter::Shell shell() const;

private:
    Stores m_stores;
    std::unique_ptr<LauncherBadge> m_badge;
    DockTile m_dockTile;
};

// The window's icon with `progress` drawn over it, or its plain icon without one.
void showProgressIcon(QWindow &window, std::optional<double> progress);

} // namespace quillmoss

/*
 * Hands views their presenters, one set for each view, made on the first request. The main
 * presenter comes first and the sidebar, header and status line are built over it, with the view
 * as parent of them all. Later requests find them again by type among the view's direct children,
 * so the host keeps no list and nothing has to be removed when a view goes. Requests for a part go
 * through the main presenter, and the Settings contents through the Settings window, so bindings
 * may ask in any order. The views share the stores and one Dock tile.
 */
#include "app/SheetHost.h"

#include "app/AppDelegate.h"
#include "app/SettingsWindowParts.h"
#include "app/WhatsNewSheet.h"
#include "app/WhatsNewView.h"
#include "core/NotificationHub.h"
#include "model/QuillmossModel.h"
#include "platform/LauncherBadge.h"
#include "queue/UpdateQueue.h"
#include "records/StoreTool.h"
#include "ui/dock/ProgressIconView.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/HistoryPagePresenter.h"
#include "ui/pages/InventoryPagePresenter.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/window/HeaderPresenter.h"
#include "ui/window/SidebarPresenter.h"
#include "ui/window/StatusLinePresenter.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJSEngine>
#include <QPixmap>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace quillmoss {

namespace {

// The logo is rasterised at this size and the progress drawn at the same one, so the two calls
// have to agree.
constexpr int iconSize = 128;

// Height left over once the panels and bars the system reserves are taken off; no value while no
// screen is connected.
std::optional<int> primaryScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

// Members are initialised in the order the header declares them: the badge, then the tile built on
// it, then the reference to the tile. Reordering the declarations would use a member before it is
// set. `badge` must not be null, as it is dereferenced here.
SheetHost::SheetHost(Stores stores, std::unique_ptr<LauncherBadge> badge, QObject *parent)
    : QObject(parent)
    , m_stores(std::move(stores))
    , m_badge(std::move(badge))
    , m_ownDockTile(std::make_unique<DockTile>(*m_badge))
    , m_dockTile(*m_ownDockTile)
{}

// The badge and the own tile stay null here; the rest of the class reaches the tile through the
// reference alone.
SheetHost::SheetHost(Stores stores, DockTile &dockTile, QObject *parent)
    : QObject(parent)
    , m_stores(std::move(stores))
    , m_dockTile(dockTile)
{}

// Defined here because the header only forward-declares LauncherBadge, and a unique_ptr needs the
// complete type to delete it.
SheetHost::~SheetHost() = default;

// The hooks capture pointers to the stores and copies of the callbacks, not `this`, so they depend
// on the stores staying alive but not on the host.
SheetViewPresenter::Shell SheetHost::shell() const
{
    UserDefaults *defaults = &m_stores.defaults;
    NotificationHub *hub = &m_stores.hub;
    return {
        .whatsNewDue = [defaults, info = m_stores.ownInfo] { return WhatsNewView::shouldShow(info, *defaults); },
        .markWhatsNewSeen = [defaults] { WhatsNewView::markSeen(*defaults); },
        .handOverOpenSettings =
            [open = m_stores.openSettings] {
                // Looked up when the hook runs, so a delegate created after this shell is still
                // found; without one the action is dropped.
                if (AppDelegate *delegate = AppDelegate::shared())
                    delegate->setOpenSettingsAction(open);
            },
        .openSettings = m_stores.openSettings,
        .post = [hub](const QString &name) { hub->post(name); },
        .observe = [hub](const QString &name, QObject *context,
                         std::function<void()> observer) { hub->observe(name, context, std::move(observer)); },
        .reduceMotion = m_stores.reduceMotion,
        .screenHeight = primaryScreenHeight,
    };
}

QObject *SheetHost::presenterFor(QObject *view)
{
    if (!view)
        return nullptr;
    // Searching direct children only keeps the presenter of a view nested deeper from being
    // returned for this one.
    if (auto *made = view->findChild<SheetViewPresenter *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    auto *presenter = new SheetViewPresenter({.model = m_stores.model,
                                              .queue = m_stores.queue,
                                              .shortcuts = m_stores.shortcuts,
                                              .tools = m_stores.tools,
                                              .move = m_stores.move,
                                              .history = m_stores.history,
                                              .dockTile = m_dockTile,
                                              .defaults = m_stores.defaults,
                                              .clock = m_stores.clock,
                                              .shell = shell()},
                                             view);
    // The view owns it, not the engine that asked for it.
    QJSEngine::setObjectOwnership(presenter, QJSEngine::CppOwnership);
    // Has to happen before the presenter is returned: from then on partOf takes an existing
    // presenter to mean that the sidebar, header and status line exist too.
    makeChrome(*presenter, *view);
    // Null when the view is not a QQuickItem, in which case it gets no progress icon and no What's
    // New sheet. The QPointer also turns null if the item is destroyed before a callback runs.
    QPointer<QQuickItem> item = qobject_cast<QQuickItem *>(view);
    // Does nothing while the item stands in no window. The windowChanged connection below runs it
    // again, so progress that began earlier still reaches the icon.
    const auto showDock = [item, presenter] {
        if (item && item->window())
            showProgressIcon(*item->window(), presenter->dockProgress());
    };
    connect(presenter, &SheetViewPresenter::dockStateChanged, presenter, showDock);
    if (item)
        connect(item, &QQuickItem::windowChanged, presenter, showDock);
    // Every way the sheet closes over the main window acknowledges the edition, through the
    // presenter's own close.
    connect(presenter, &SheetViewPresenter::showsWhatsNewChanged, presenter, [this, item, presenter] {
        // The signal comes for both directions. Dismissing sets the flag to false, which brings
        // the signal here once more, and this test keeps that from opening a second sheet.
        if (item && presenter->showsWhatsNew())
            presentWhatsNew(*item, [presenter = QPointer(presenter)] {
                // The sheet is made separately from the view, so the presenter may be gone by the
                // time it is dismissed.
                if (presenter)
                    presenter->setShowsWhatsNew(false);
            });
    });
    return presenter;
}

void SheetHost::makeChrome(SheetViewPresenter &presenter, QObject &view)
{
    UpdateQueue *queue = &m_stores.queue;
    QObject *made[] = {
        new SidebarPresenter({.window = presenter,
                              .model = m_stores.model,
                              .tools = m_stores.tools,
                              .defaults = m_stores.defaults,
                              .isDark = m_stores.isDark ? m_stores.isDark : [] { return false; },
                              .reduceMotion = m_stores.reduceMotion,
                              .openSettings = m_stores.openSettings},
                             &view),
        new HeaderPresenter(
            {.window = presenter,
             .model = m_stores.model,
             .updateSelected = [queue](const QList<AppRecord> &records) { queue->updateSelected(records); },
             .storeTool = hasStoreTool(),
             .storeAppIcon = m_stores.storeAppIcon},
            &view),
        new StatusLinePresenter(presenter, m_stores.model, m_stores.defaults, m_stores.openSettings, &view)};
    // The getters return these to QML as well, and the engine must not collect objects that the
    // view deletes.
    for (QObject *object : made)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}

namespace {

// The presenterFor call matters for its side effect: on the first request it builds the parts that
// the search below then finds.
template <typename Part>
QObject *partOf(SheetHost &host, QObject *view)
{
    if (!view || !host.presenterFor(view))
        return nullptr;
    return view->findChild<Part *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

QObject *SheetHost::sidebarFor(QObject *view)
{
    return partOf<SidebarPresenter>(*this, view);
}

QObject *SheetHost::headerFor(QObject *view)
{
    return partOf<HeaderPresenter>(*this, view);
}

QObject *SheetHost::statusLineFor(QObject *view)
{
    return partOf<StatusLinePresenter>(*this, view);
}

QObject *SheetHost::updater() const
{
    // The updater may have no parent, and the engine may collect a parentless object returned from
    // an invokable method unless its ownership is set explicitly.
    QObject *updater = m_stores.updater ? m_stores.updater() : nullptr;
    if (updater)
        QJSEngine::setObjectOwnership(updater, QJSEngine::CppOwnership);
    return updater;
}

QObject *SheetHost::settingsWindowFor(QObject *view)
{
    if (!view)
        return nullptr;
    if (auto *made = view->findChild<SettingsWindowPresenter *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    return makeSettingsWindow(*view, m_stores);
}

QObject *SheetHost::settingsContentFor(QObject *view)
{
    if (!view)
        return nullptr;
    if (auto *made = view->findChild<SettingsContentPresenter *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    // The contents' questions live in the window's state, whichever binding asks first.
    settingsWindowFor(view);
    return makeSettingsContent(*view, m_stores);
}

void SheetHost::presentWhatsNew(QQuickItem &over, std::function<void()> onDismiss)
{
    // Null for an item that was not created by a QML engine. On this early return `onDismiss` is
    // never called.
    QQmlEngine *engine = qmlEngine(&over);
    if (!engine || !over.window())
        return;
    // The qualification is needed: inside this method the plain name finds the member, which hides
    // the free function.
    quillmoss::presentWhatsNew(*engine,
                               {.model = m_stores.model,
                                .defaults = m_stores.defaults,
                                .urls = m_stores.urls,
                                .websiteRoot = WhatsNewPresenter::builtWebsiteRoot(),
                                .screenHeight = primaryScreenHeight},
                               *over.window(), std::move(onDismiss));
}

void showProgressIcon(QWindow &window, std::optional<double> progress)
{
    // A null window icon makes Qt fall back to the application's icon, which is how the progress
    // drawing is taken away.
    if (!progress) {
        window.setIcon(QIcon());
        return;
    }
    const QImage logo = QIcon(QStringLiteral(":/Assets/Logo.svg")).pixmap(iconSize, iconSize).toImage();
    window.setIcon(QIcon(QPixmap::fromImage(renderProgressIcon(logo, *progress, iconSize))));
}

} // namespace quillmoss

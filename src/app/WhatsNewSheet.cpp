#include "app/WhatsNewSheet.h"

#include "app/AppLog.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace quillmoss {

namespace {

const QUrl viewSource(QStringLiteral("qrc:/qt/qml/Quillmoss/App/WhatsNewView.qml"));

QQuickItem *makeView(QQmlEngine &engine, WhatsNewPresenter &presenter)
{
    QQmlComponent component(&engine, viewSource);
    // Making an object of a component that failed to load crashes.
    if (!component.isReady()) {
        qCWarning(lcApp) << "The What's New sheet cannot be made:" << component.errorString();
        return nullptr;
    }
    QObject *made = component.createWithInitialProperties(
        {{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(&presenter)}});
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        qCWarning(lcApp) << "The What's New sheet cannot be made:" << component.errorString();
        delete made;
    }
    return item;
}

// Centred on `host`, but kept on the host's screen: a host smaller than the sheet near the
// screen's edge (the Settings window) would leave part of the sheet, its buttons perhaps,
// where nobody can see or reach them. Where the sheet is larger than the screen, its top
// leading corner stays on it.
QPoint placeOver(const QWindow &host, QSize size)
{
    QPoint place = host.geometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen *screen = host.screen()) {
        const QRect area = screen->availableGeometry();
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - size.width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - size.height())));
    }
    return place;
}

} // namespace

QQuickWindow *presentWhatsNew(QQmlEngine &engine, WhatsNewPresenter::Stores stores, QWindow &host,
                              std::function<void()> onDismiss)
{
    auto *window = new QQuickWindow();
    // Parenting it to the host would embed it in the host's window.
    QObject::connect(&host, &QObject::destroyed, window, [window] { delete window; });
    auto *presenter = new WhatsNewPresenter(std::move(stores));
    QQuickItem *view = makeView(engine, *presenter);
    if (!view) {
        delete presenter;
        delete window;
        return nullptr;
    }
    view->setParent(window);
    // Its last child, so it outlives every item that binds to it.
    presenter->setParent(view);
    view->setParentItem(window->contentItem());
    const QSize size(qRound(view->implicitWidth()), qRound(view->implicitHeight()));
    view->setSize(size);
    window->setTitle(QCoreApplication::translate("Quillmoss", "What’s New"));
    window->setFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window->setModality(Qt::WindowModal);
    window->setTransientParent(&host);
    window->resize(size);
    window->setPosition(placeOver(host, size));

    // Runs once, however the window went away.
    auto finished = std::make_shared<bool>(false);
    const auto finish = [window, presenter, finished, onDismiss = std::move(onDismiss)] {
        if (*finished)
            return;
        *finished = true;
        presenter->disappear();
        if (onDismiss)
            onDismiss();
        window->deleteLater();
    };
    QObject::connect(presenter, &WhatsNewPresenter::dismissRequested, window, [window] { window->close(); });
    QObject::connect(window, &QWindow::visibleChanged, window, [finish](bool visible) {
        if (!visible)
            finish();
    });
    presenter->appear();
    window->show();
    window->requestActivate();
    view->forceActiveFocus();
    return window;
}

} // namespace quillmoss

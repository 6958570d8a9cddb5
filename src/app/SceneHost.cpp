#include "SceneHost.h"

#include "app/AppLog.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace quillmoss {

SceneHost::SceneHost(QQmlEngine &engine, Scene scene, QVariantMap properties, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_scene(std::move(scene))
    , m_properties(std::move(properties))
{}

// The content goes before the window: it is the window's child item.
SceneHost::~SceneHost()
{
    delete m_content;
}

QQuickWindow *SceneHost::make()
{
    if (m_window)
        return m_window.get();
    QQmlComponent component(&m_engine, m_scene.content);
    // A content of known size is made at that size: laid out at no size first, it would be laid
    // out a second time as the window sizes it.
    QVariantMap properties = m_properties;
    if (m_scene.defaultSize.isValid()) {
        properties.insert(QStringLiteral("width"), m_scene.defaultSize.width());
        properties.insert(QStringLiteral("height"), m_scene.defaultSize.height());
    }
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto *content = qobject_cast<QQuickItem *>(object.get());
    if (!content) {
        qCWarning(lcApp).noquote() << "The window" << m_scene.id << "has no content:" << component.errorString();
        return nullptr;
    }
    object.release();
    m_content = content;
    m_window = std::make_unique<QQuickWindow>();
    m_window->setObjectName(m_scene.id);
    m_window->setTitle(m_scene.title);
    const QSize size = m_scene.defaultSize.isValid()
                           ? m_scene.defaultSize
                           : QSize(qRound(content->implicitWidth()), qRound(content->implicitHeight()));
    m_window->resize(size);
    content->setParentItem(m_window->contentItem());
    content->setSize(size);
    // The content follows the window's size, whoever resizes it.
    connect(m_window.get(), &QWindow::widthChanged, content, [content](int width) { content->setWidth(width); });
    connect(m_window.get(), &QWindow::heightChanged, content, [content](int height) { content->setHeight(height); });
    connect(m_window.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            Q_EMIT appeared();
    });
    Q_EMIT windowMade(m_window.get());
    return m_window.get();
}

bool SceneHost::open()
{
    QQuickWindow *window = make();
    if (!window)
        return false;
    window->show();
    return true;
}

} // namespace quillmoss

#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace quillmoss {

// One window of the program: made from its QML content the first time it is opened, then kept
// for the life of the process, so that hiding and showing it again keeps its content and state.
class SceneHost final : public QObject
{
    Q_OBJECT
public:
    struct Scene {
        QString id;
        QString title;
        // A component whose root is an Item; it gets `properties` as its initial properties.
        QUrl content;
        // None: the content's implicit size.
        QSize defaultSize = {};
    };

    // `engine` must outlive it.
    SceneHost(QQmlEngine &engine, Scene scene, QVariantMap properties, QObject *parent = nullptr);
    ~SceneHost() override;

    const QString &id() const { return m_scene.id; }
    // None until the window was made.
    QQuickWindow *window() const { return m_window.get(); }
    // Makes the window when it does not exist yet (false, logged, when its content cannot be
    // made), then shows it.
    bool open();
    // Makes the window without showing it.
    QQuickWindow *make();

Q_SIGNALS:
    void windowMade(QQuickWindow *window);
    // Each time the window comes on screen.
    void appeared();

private:
    QQmlEngine &m_engine;
    Scene m_scene;
    QVariantMap m_properties;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_content;
};

} // namespace quillmoss

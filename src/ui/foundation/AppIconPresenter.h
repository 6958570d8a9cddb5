#pragma once

#include "core/TaskHandle.h"

#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quillmoss {

class AppIconImages;

// What the icon of a bundle at a size shows: the icon at once when the cache holds it, else
// the placeholder while a task renders it. The task yields once, so the placeholder is drawn
// first, then has the icon rendered (one render per key, whoever asks) and shows it. The image
// is served as `source`, "image://appicon/<key>" with the key percent-encoded. A change of path
// or size, and the presenter's end, stop the task; what it renders still lands in the cache.
class AppIconPresenter : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The bundle's (or any file's) path.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // Points on a side.
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // Empty while the placeholder shows.
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
public:
    // In QML the icons are those of the engine's foundation.
    explicit AppIconPresenter(QObject *parent = nullptr);
    // Starts showing at once.
    explicit AppIconPresenter(std::shared_ptr<AppIconImages> icons, QObject *parent = nullptr);
    ~AppIconPresenter() override;

    QString path() const { return m_path; }
    void setPath(const QString &path);
    double size() const { return m_size; }
    void setSize(double size);
    bool loaded() const { return !m_image.isNull(); }
    QUrl source() const;
    QImage image() const { return m_image; }

    // The address of the image shown under `key`.
    static QUrl sourceFor(const QString &key);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void pathChanged();
    void sizeChanged();
    void changed();

private:
    void refresh();
    void show(const QImage &image);
    void hide();

    std::shared_ptr<AppIconImages> m_icons;
    bool m_complete = false;
    QString m_path;
    double m_size = 0;
    QString m_key;
    QImage m_image;
    TaskHandle m_task;
};

} // namespace quillmoss

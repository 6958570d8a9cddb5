#include "ui/foundation/AppIconPresenter.h"

#include "ui/foundation/AppIconImages.h"
#include "ui/foundation/Foundation.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQmlInfo>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace quillmoss {

AppIconPresenter::AppIconPresenter(QObject *parent)
    : QObject(parent)
{}

AppIconPresenter::AppIconPresenter(std::shared_ptr<AppIconImages> icons, QObject *parent)
    : QObject(parent)
    , m_icons(std::move(icons))
    , m_complete(true)
{
    refresh();
}

AppIconPresenter::~AppIconPresenter()
{
    m_task.cancel();
    hide();
}

void AppIconPresenter::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    refresh();
}

void AppIconPresenter::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT sizeChanged();
    refresh();
}

QUrl AppIconPresenter::source() const
{
    return loaded() ? sourceFor(m_key) : QUrl();
}

QUrl AppIconPresenter::sourceFor(const QString &key)
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QStringLiteral("appicon"));
    // Decoded mode keeps every character of the key as it is; the provider decodes it back.
    url.setPath(u'/' + key, QUrl::DecodedMode);
    return url;
}

void AppIconPresenter::componentComplete()
{
    if (!m_icons) {
        if (Foundation *foundation = Foundation::of(qmlEngine(this)))
            m_icons = foundation->appIcons();
        else
            qmlWarning(this) << "AppIconPresenter needs an engine with the foundation attached";
    }
    m_complete = true;
    refresh();
}

void AppIconPresenter::refresh()
{
    if (!m_complete || !m_icons)
        return;
    m_task.cancel();
    m_task = {};
    const bool wasLoaded = loaded();
    hide();
    m_key = appIconKey(m_path, m_size);
    // No bundle yet: the placeholder, and nothing to render.
    if (m_path.isEmpty()) {
        if (wasLoaded)
            Q_EMIT changed();
        return;
    }
    if (const std::optional<QImage> cached = m_icons->cache().image(m_key)) {
        show(*cached);
        return;
    }
    if (wasLoaded)
        Q_EMIT changed();

    QPointer<AppIconPresenter> self(this);
    m_task = TaskHandle::start(
        [self, icons = m_icons, path = m_path, size = m_size](CancelToken cancel) -> QCoro::Task<void> {
            // One turn of the event loop first, so the placeholder is drawn before any icon work.
            const std::chrono::milliseconds noDelay{0};
            co_await QCoro::sleepFor(noDelay);
            if (cancel.stop_requested() || !self)
                co_return;
            std::shared_ptr<AppIconImages> shared = icons;
            QString asked = path;
            QImage image = co_await AppIconImages::renderShared(std::move(shared), std::move(asked), size);
            if (cancel.stop_requested() || !self)
                co_return;
            self->show(image);
        });
}

void AppIconPresenter::show(const QImage &image)
{
    m_image = image;
    m_icons->hold(m_key, image);
    Q_EMIT changed();
}

void AppIconPresenter::hide()
{
    if (m_image.isNull())
        return;
    m_image = QImage();
    if (m_icons)
        m_icons->release(m_key);
}

} // namespace quillmoss

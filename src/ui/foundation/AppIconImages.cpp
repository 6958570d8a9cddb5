#include "ui/foundation/AppIconImages.h"

#include "core/Async.h"

#include <QMutexLocker>

#include <cmath>

namespace quillmoss {

namespace {

constexpr double largestIconSize = 1024;

// An icon drawn for the cache, or the workspace's own icon when no bitmap could be made.
struct Rendered {
    QImage image;
    bool drawn = false;
};

// The workspace's icon drawn in a bitmap of `pixels` on a side. The icon is brought to the
// bitmap's format in place first, and let go on this thread: many large icons decoded at once
// would otherwise each take a converted copy, and wait for the main thread to free them.
Rendered drawnIcon(QImage icon, int pixels)
{
    icon.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage drawn = icon.size() == QSize(pixels, pixels)
                       ? icon.copy()
                       : icon.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (drawn.size() != QSize(pixels, pixels))
        return {std::move(icon), false};
    drawn.convertTo(QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(2);
    return {std::move(drawn), true};
}

} // namespace

AppIconImages::AppIconImages(std::shared_ptr<const WorkspaceIcons> workspace)
    : m_workspace(std::move(workspace))
{}

void AppIconImages::setWorkspace(std::shared_ptr<const WorkspaceIcons> workspace)
{
    m_workspace = std::move(workspace);
}

QCoro::Task<QImage> AppIconImages::renderShared(std::shared_ptr<AppIconImages> icons, QString path, double size)
{
    const QString key = appIconKey(path, size);
    std::shared_ptr<SingleFlight<QImage>> flight = icons->m_flights.value(key);
    if (!flight) {
        flight = std::make_shared<SingleFlight<QImage>>();
        icons->m_flights.insert(key, flight);
    }
    std::function<QCoro::Task<QImage>()> job = [icons, path, size] { return appIconImage(icons, path, size); };
    QImage image = co_await flight->run(std::move(job));
    if (!flight->isRunning() && icons->m_flights.value(key) == flight)
        icons->m_flights.remove(key);
    co_return image;
}

void AppIconImages::hold(const QString &key, const QImage &image)
{
    QMutexLocker lock(&m_heldMutex);
    Held &held = m_held[key];
    held.image = image;
    ++held.holds;
}

void AppIconImages::release(const QString &key)
{
    QMutexLocker lock(&m_heldMutex);
    const auto found = m_held.find(key);
    if (found != m_held.end() && --found->holds <= 0)
        m_held.erase(found);
}

std::optional<QImage> AppIconImages::shown(const QString &key)
{
    {
        QMutexLocker lock(&m_heldMutex);
        if (const auto found = m_held.constFind(key); found != m_held.constEnd())
            return found->image;
    }
    return m_cache.image(key);
}

QString appIconKey(const QString &path, double size)
{
    // Whole points as a decimal integer; sizes no integer holds keep their own spelling, and
    // are never cached anyway.
    const QString points = std::isfinite(size) && std::abs(size) < 9.0e15 ? QString::number(qint64(std::trunc(size)))
                                                                          : QString::number(size);
    return path + u'@' + points;
}

bool isAppIconSize(double size)
{
    return std::isfinite(size) && size >= 1 && size <= largestIconSize;
}

QCoro::Task<QImage> appIconImage(std::shared_ptr<AppIconImages> icons, QString path, double size)
{
    std::shared_ptr<const WorkspaceIcons> workspace = icons->workspace();
    if (!isAppIconSize(size)) {
        auto asked = [workspace, path] { return workspace->icon(path, 0); };
        QImage icon = co_await runOffMain(std::move(asked));
        co_return icon;
    }
    const QString key = appIconKey(path, size);
    if (std::optional<QImage> cached = icons->cache().image(key))
        co_return *cached;

    const int pixels = int(2 * size);
    auto render = [workspace, path, pixels] { return drawnIcon(workspace->icon(path, pixels), pixels); };
    Rendered rendered = co_await runOffMain(std::move(render));
    if (!rendered.drawn)
        co_return rendered.image;
    icons->cache().insert(key, rendered.image, qint64(pixels) * pixels * 4);
    co_return rendered.image;
}

} // namespace quillmoss

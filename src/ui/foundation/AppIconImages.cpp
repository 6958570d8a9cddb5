#include "ui/foundation/AppIconImages.h"

#include "core/Async.h"

#include <QMutexLocker>

#include <cmath>

namespace quillmoss {

namespace {

constexpr double largestIconSize = 1024;

// The workspace's icon in a bitmap of `pixels` on a side, or null when none can be made.
QImage drawnIcon(const QImage &icon, int pixels)
{
    QImage drawn = icon.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (drawn.isNull() || drawn.size() != QSize(pixels, pixels))
        return {};
    drawn.setDevicePixelRatio(2);
    return drawn;
}

struct Rendered {
    QImage workspaceIcon;
    QImage drawn;
};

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
    auto render = [workspace, path, pixels] {
        const QImage icon = workspace->icon(path, pixels);
        return Rendered{icon, drawnIcon(icon, pixels)};
    };
    Rendered rendered = co_await runOffMain(std::move(render));
    if (rendered.drawn.isNull())
        co_return rendered.workspaceIcon;
    icons->cache().insert(key, rendered.drawn, qint64(pixels) * pixels * 4);
    co_return rendered.drawn;
}

} // namespace quillmoss

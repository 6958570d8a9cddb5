#pragma once

#include "core/SingleFlight.h"
#include "ui/foundation/IconCache.h"
#include "ui/foundation/WorkspaceIcons.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

// The app icons of the program: the cache views peek at, the workspace the icons are drawn
// from, one render of a key at a time however many views ask for it, and the images views show
// now. Made once per program (the foundation keeps it) and held by shared pointer, so a render
// that outlives the view that asked for it finishes safely. Main thread, except the cache and
// shown(), which image providers may ask from any thread.
class AppIconImages
{
public:
    explicit AppIconImages(std::shared_ptr<const WorkspaceIcons> workspace);

    IconCache &cache() { return m_cache; }
    std::shared_ptr<const WorkspaceIcons> workspace() const { return m_workspace; }
    // For renders started from now on.
    void setWorkspace(std::shared_ptr<const WorkspaceIcons> workspace);

    // appIconImage of `path` at `size`; a caller asking for a key that is being rendered waits
    // for that render and gets its image.
    static QCoro::Task<QImage> renderShared(std::shared_ptr<AppIconImages> icons, QString path, double size);
    // Keys being rendered now.
    int rendering() const { return int(m_flights.size()); }

    // A view shows `image` under `key` until it releases it; holds are counted per key, and the
    // last image held is the one shown.
    void hold(const QString &key, const QImage &image);
    void release(const QString &key);
    // What a view shows under `key`, else what the cache holds; a peek that counts as a use.
    std::optional<QImage> shown(const QString &key);

private:
    struct Held {
        QImage image;
        int holds = 0;
    };

    IconCache m_cache;
    std::shared_ptr<const WorkspaceIcons> m_workspace;
    QHash<QString, std::shared_ptr<SingleFlight<QImage>>> m_flights;
    QMutex m_heldMutex;
    QHash<QString, Held> m_held;
};

// The cache key of an icon: the path, "@" and the whole points of the size ("/A.app@24" for
// 24 and 24.7).
QString appIconKey(const QString &path, double size);

// Sizes an icon is drawn and cached at: finite, 1 to 1024 points.
bool isAppIconSize(double size);

// The icon of the bundle or file at `path`, `size` points on a side, drawn into a bitmap of
// twice that many pixels (its device pixel ratio 2) and cached under appIconKey; a cached icon
// is answered at once. The workspace is asked off the main thread and the result stored on it.
// For a size that is no icon size the workspace's own icon is answered, uncached. Never null.
QCoro::Task<QImage> appIconImage(std::shared_ptr<AppIconImages> icons, QString path, double size);

} // namespace quillmoss

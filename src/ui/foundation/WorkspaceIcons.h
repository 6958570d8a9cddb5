#pragma once

#include <QImage>
#include <QString>

namespace quillmoss {

// The icons the desktop shows for files and application bundles, as decoded pictures.
class WorkspaceIcons
{
public:
    virtual ~WorkspaceIcons() = default;

    // The icon of the bundle or file at `path`, decoded at about `pixels` on a side where the
    // source holds several sizes (0: its largest). A path that cannot be read, or whose icon
    // cannot, gets the generic application icon; never a null image. Blocking file work: call
    // it off the main thread. Safe from any thread.
    virtual QImage icon(const QString &path, int pixels) const = 0;
};

} // namespace quillmoss

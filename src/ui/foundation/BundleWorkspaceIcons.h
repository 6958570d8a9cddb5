#pragma once

#include "ui/foundation/WorkspaceIcons.h"

namespace quillmoss {

// The icons of this desktop: an application bundle's is the image its Info.plist names under
// "CFBundleIconFile" in Contents/Resources (".icns" added when the name lacks it; a name that
// is a path is refused); a desktop entry's is the picture its Icon key names, a file or an icon
// of the hicolor theme. Everything else, and anything unreadable, gets the generic application
// icon the app carries. Pictures are read from bundles of other apps, so only regular files of
// at most 32 MiB are read, and decoding keeps Qt's limit on the memory an image may take.
class BundleWorkspaceIcons final : public WorkspaceIcons
{
public:
    static constexpr qsizetype maxIconBytes = 32 * 1024 * 1024;

    QImage icon(const QString &path, int pixels) const override;

    // The generic application icon, drawn `pixels` on a side (0: 512).
    static QImage genericIcon(int pixels);
    // The picture in `bytes` (ICNS, PNG, SVG or any format Qt reads), the one nearest above
    // `pixels` where it holds several sizes; null when it holds none that decodes.
    static QImage decode(const QByteArray &bytes, int pixels);
};

} // namespace quillmoss

#pragma once

#include "move/MoveFile.h"

#include <QCache>
#include <QImage>
#include <QString>

namespace quillmoss {

// What stands for an app of a move file in the import's rows: the bundle once the import has
// put it into /Applications, else the icon the file carries, else nothing (the placeholder).
// Icons are decoded once per app and icon bytes, so rows redrawn on every change of the import
// do not decode them again; the bundle is looked for on every call, as it can arrive any time.
class MoveIcons
{
public:
    struct Choice {
        // The installed bundle to draw the icon of; empty when there is none to draw.
        QString bundlePath;
        // The file's icon, when no bundle is drawn and the icon decodes; null otherwise.
        QImage image;
    };

    // `applications` is the Mac's /Applications as found on this machine.
    explicit MoveIcons(QString applications);

    Choice choose(const MoveFile::App &app, bool installed);

private:
    QImage decoded(const MoveFile::App &app);

    QString m_applications;
    // Keyed by the bundle id and the digest of the icon bytes; holds failures as null images.
    QCache<QString, QImage> m_decoded{256};
};

} // namespace quillmoss

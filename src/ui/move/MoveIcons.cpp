/*
 * Picks the installed bundle or the file's own icon for an app, looking at the disk on each call
 * and caching only decoded images.
 */
#include "ui/move/MoveIcons.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace quillmoss {

MoveIcons::MoveIcons(QString applications)
    : m_applications(std::move(applications))
{}

MoveIcons::Choice MoveIcons::choose(const MoveFile::App &app, bool installed)
{
    // The file name comes from another Mac: only a plain bundle name may become a path here.
    if (installed && !m_applications.isEmpty() && MoveFile::App::isBundleFileName(app.fileName)) {
        const QString bundle = m_applications + u'/' + app.fileName;
        if (QFileInfo::exists(bundle))
            return {bundle, {}};
    }
    return {{}, decoded(app)};
}

QImage MoveIcons::decoded(const MoveFile::App &app)
{
    if (!app.icon || app.icon->isEmpty())
        return {};
    // The digest makes a changed icon under the same id a new entry.
    const QString key = app.bundleID + u'\n'
                        + QString::fromLatin1(QCryptographicHash::hash(*app.icon, QCryptographicHash::Sha256).toHex());
    if (const QImage *known = m_decoded.object(key))
        return *known;
    QImage image = QImage::fromData(*app.icon);
    // The cache owns this copy; at the default cost of one each, 256 entries fit.
    m_decoded.insert(key, new QImage(image));
    return image;
}

} // namespace quillmoss

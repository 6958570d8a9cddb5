/*
 * Judges screen captures by lightness and colour count, and keeps them as PNG files. keepScreen
 * saves before it counts colours, so a one-coloured capture is still on disk to look at when its
 * problem is reported.
 */
#include "Screens.h"

#include <QDir>
#include <QSet>

namespace quillmoss::e2e {

double meanLightness(const QImage &image)
{
    if (image.isNull())
        return 0;
    // Default scaling picks pixels without blending them, so the mean comes from 4096 samples
    // whatever the capture's size.
    const QImage small = image.scaled(64, 64);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x)
            sum += qGray(small.pixel(x, y));
    }
    return sum / (small.width() * small.height());
}

int colourCount(const QImage &image, int enough)
{
    QSet<QRgb> seen;
    // A null image has no rows and counts as 0 colours.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(image.pixel(x, y));
            if (seen.size() >= enough)
                return int(seen.size());
        }
    }
    return int(seen.size());
}

std::optional<QString> keepScreen(const QImage &image, const QString &folder, const QString &name)
{
    if (image.isNull())
        return QStringLiteral("%1: nothing could be read off the screen").arg(name);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("e2e-%1.png").arg(name));
    if (!image.save(path))
        return QStringLiteral("%1: could not be written to %2").arg(name, path);
    if (colourCount(image) < 2)
        return QStringLiteral("%1 is one colour: nothing was drawn (%2)").arg(name, path);
    return std::nullopt;
}

} // namespace quillmoss::e2e

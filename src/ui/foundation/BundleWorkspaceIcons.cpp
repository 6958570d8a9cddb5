#include "ui/foundation/BundleWorkspaceIcons.h"

#include "platform/PropertyList.h"
#include "platform/RegularFile.h"
#include "ui/foundation/DesktopEntryIcon.h"
#include "ui/foundation/SvgImages.h"
#include "ui/foundation/UiLog.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <array>
#include <utility>

namespace quillmoss {

namespace {

constexpr int genericNaturalSide = 512;

// The pixels on a side of the images an ICNS file may hold, by their type; types of other
// sizes (masks, the old 1-bit ones) count as unknown.
constexpr std::array<std::pair<const char *, int>, 15> icnsSides{{
    {"icp4", 16},
    {"is32", 16},
    {"ic11", 32},
    {"icp5", 32},
    {"il32", 32},
    {"ih32", 48},
    {"ic12", 64},
    {"icp6", 64},
    {"ic07", 128},
    {"it32", 128},
    {"ic08", 256},
    {"ic13", 256},
    {"ic09", 512},
    {"ic14", 512},
    {"ic10", 1024},
}};

int sideOfIcnsType(const QByteArray &type)
{
    for (const auto &[name, side] : icnsSides) {
        if (type == name)
            return side;
    }
    return 0;
}

// The format of the pictures icons come in, told by their first bytes. Leaving it to the
// image reader asks every image plugin whether it reads the bytes, under a lock they share,
// which many icons decoded at once would queue on. Other formats are left to the reader.
QByteArray formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("icns"))
        return QByteArrayLiteral("icns");
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    return {};
}

// Moves the reader to the image to decode: the smallest that is at least `pixels` on a side,
// else the largest. A reader whose images' sizes it cannot tell stays on its first.
void chooseImage(QImageReader &reader, int pixels)
{
    const int count = reader.imageCount();
    if (count <= 1 || !reader.supportsOption(QImageIOHandler::SubType))
        return;
    int best = -1;
    int bestSide = 0;
    for (int index = 0; index < count; ++index) {
        if (!reader.jumpToImage(index))
            break;
        const int side = sideOfIcnsType(reader.subType());
        if (side == 0)
            continue;
        const bool bigEnough = pixels > 0 && side >= pixels;
        const bool bestBigEnough = pixels > 0 && bestSide >= pixels;
        const bool better = best < 0 || (bigEnough && (!bestBigEnough || side < bestSide))
                            || (!bigEnough && !bestBigEnough && side > bestSide);
        if (better) {
            best = index;
            bestSide = side;
        }
    }
    reader.jumpToImage(std::max(best, 0));
}

// The file Contents/Resources/<name> of the bundle, for the icon name its Info.plist gives.
std::optional<QString> bundleIconFile(const QString &bundle)
{
    const std::optional<PropertyValue> info = PropertyList::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return std::nullopt;
    const std::optional<PropertyValue> value = info->value(QStringLiteral("CFBundleIconFile"));
    const std::optional<QString> text = value ? value->asString() : std::nullopt;
    if (!text)
        return std::nullopt;
    QString name = text->trimmed();
    // A name is a file in the bundle's resources; a path could point anywhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name == u"." || name == u"..")
        return std::nullopt;
    if (!name.endsWith(QLatin1String(".icns"), Qt::CaseInsensitive))
        name += QLatin1String(".icns");
    return bundle + QStringLiteral("/Contents/Resources/") + name;
}

QImage decodeFile(const QString &path, int pixels)
{
    const std::optional<QByteArray> bytes = readRegularFilePrefix(path, BundleWorkspaceIcons::maxIconBytes + 1);
    if (!bytes || bytes->size() > BundleWorkspaceIcons::maxIconBytes)
        return {};
    return BundleWorkspaceIcons::decode(*bytes, pixels);
}

} // namespace

QImage BundleWorkspaceIcons::icon(const QString &path, int pixels) const
{
    std::optional<QString> file;
    if (path.endsWith(QLatin1String(".desktop")))
        file = desktopEntryIconFile(path);
    else
        file = bundleIconFile(path);
    if (file) {
        QImage decoded = decodeFile(*file, pixels);
        if (!decoded.isNull())
            return decoded;
    }
    return genericIcon(pixels);
}

QImage BundleWorkspaceIcons::genericIcon(int pixels)
{
    const int side = pixels > 0 ? pixels : genericNaturalSide;
    QFile file(QStringLiteral(":/Assets/GenericApp.svg"));
    QImage image;
    if (file.open(QIODevice::ReadOnly)) {
        QImageReader reader(&file, "svg");
        reader.setScaledSize(QSize(side, side));
        image = reader.read();
    }
    if (image.isNull()) {
        // The resource is built in; without it the icon is a plain grey square, never nothing.
        qCWarning(lcUi) << "The generic app icon cannot be drawn:" << file.errorString();
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x8E, 0x8E, 0x93));
    }
    return image;
}

QImage BundleWorkspaceIcons::decode(const QByteArray &bytes, int pixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, formatOf(bytes));
    chooseImage(reader, pixels);
    if (pixels > 0 && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(QSize(pixels, pixels));
    return reader.read();
}

} // namespace quillmoss

#include "support/DiskImageBuilder.h"

#include "platform/PropertyList.h"
#include "platform/PropertyValue.h"
#include "support/FixtureFailure.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <optional>

namespace quillmoss::test {

namespace {

constexpr qint64 sectorBytes = 512;
// hdiutil's usual chunk: 1 MiB of the volume per table row.
constexpr qint64 chunkSectors = 2048;
constexpr quint32 zeroFillChunk = 0x00000000;
constexpr quint32 rawChunk = 0x00000001;
constexpr quint32 lastChunk = 0xFFFFFFFF;

bool fixtureFailed(const QString &message)
{
    reportFixtureFailure(message);
    return false;
}

quint32 bigEndian32(const QByteArray &bytes, qint64 at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8
           | quint32(quint8(bytes[at + 3]));
}

// Where the HFS+ volume of xorriso's hybrid image starts, from its Apple partition map.
std::optional<qint64> hfsOffset(QFile &iso)
{
    const QByteArray head = iso.read(64 * 1024);
    if (head.size() < 1024 || !head.startsWith("ER"))
        return std::nullopt;
    const qint64 blockBytes = (quint8(head[2]) << 8) | quint8(head[3]);
    const qint64 entries = head.mid(blockBytes, 2) == "PM" ? bigEndian32(head, blockBytes + 4) : 0;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = blockBytes * (i + 1);
        if (entry + 80 > head.size() || head.mid(entry, 2) != "PM")
            return std::nullopt;
        if (head.mid(entry + 48, 32).startsWith("Apple_HFS"))
            return qint64(bigEndian32(head, entry + 8)) * blockBytes;
    }
    return std::nullopt;
}

// The "mish" table: the volume as raw chunks (or one zero-fill run, which has no data in the
// image), then the end mark.
QByteArray blockTable(qint64 sectors, bool zeroFill = false)
{
    QByteArray table;
    QDataStream out(&table, QIODevice::WriteOnly);
    const qint64 chunks = zeroFill ? 1 : (sectors + chunkSectors - 1) / chunkSectors;
    out << quint32(0x6D697368) << quint32(1) << quint64(0) << quint64(sectors) << quint64(0) << quint32(0)
        << quint32(0);
    for (int i = 0; i < 6; ++i)
        out << quint32(0);
    out << quint32(0) << quint32(0); // no checksum
    for (int i = 0; i < 32; ++i)
        out << quint32(0);
    out << quint32(chunks + 1);
    if (zeroFill)
        out << zeroFillChunk << quint32(0) << quint64(0) << quint64(sectors) << quint64(0) << quint64(0);
    for (qint64 i = 0; !zeroFill && i < chunks; ++i) {
        const qint64 first = i * chunkSectors;
        const qint64 count = std::min(chunkSectors, sectors - first);
        out << rawChunk << quint32(0) << quint64(first) << quint64(count) << quint64(first * sectorBytes)
            << quint64(count * sectorBytes);
    }
    const qint64 dataEnd = zeroFill ? 0 : sectors * sectorBytes;
    out << lastChunk << quint32(0) << quint64(sectors) << quint64(0) << quint64(dataEnd) << quint64(0);
    return table;
}

QByteArray resourceFork(const QByteArray &table, const QString &name = QStringLiteral("disk image (Apple_HFS : 0)"))
{
    const PropertyValue partition(PropertyValue::Dictionary{
        {QStringLiteral("Attributes"), PropertyValue(QStringLiteral("0x0050"))},
        {QStringLiteral("CFName"), PropertyValue(name)},
        {QStringLiteral("Data"), PropertyValue(table)},
        {QStringLiteral("ID"), PropertyValue(QStringLiteral("0"))},
        {QStringLiteral("Name"), PropertyValue(name)},
    });
    const PropertyValue plist(PropertyValue::Dictionary{
        {QStringLiteral("resource-fork"),
         PropertyValue(
             PropertyValue::Dictionary{{QStringLiteral("blkx"), PropertyValue(PropertyValue::Array{partition})}})},
    });
    return PropertyList::write(plist, PropertyList::Format::Xml).value_or(QByteArray());
}

QByteArray trailer(qint64 dataBytes, qint64 xmlBytes, qint64 sectors)
{
    QByteArray koly;
    QDataStream out(&koly, QIODevice::WriteOnly);
    out << quint32(0x6B6F6C79) << quint32(4) << quint32(512) << quint32(1); // "koly", version, size, flattened
    out << quint64(0) << quint64(0) << quint64(dataBytes) << quint64(0) << quint64(0);
    out << quint32(1) << quint32(1);
    out.writeRawData(QUuid::createUuid().toRfc4122().constData(), 16);
    out << quint32(0) << quint32(0); // no data checksum
    for (int i = 0; i < 32; ++i)
        out << quint32(0);
    out << quint64(dataBytes) << quint64(xmlBytes);
    for (int i = 0; i < 120; ++i)
        out << quint8(0);
    out << quint32(0) << quint32(0); // no master checksum
    for (int i = 0; i < 32; ++i)
        out << quint32(0);
    out << quint32(1) << quint64(sectors);
    for (int i = 0; i < 12; ++i)
        out << quint8(0);
    return koly;
}

} // namespace

bool DiskImageBuilder::build(const QString &folder, const QString &image, const QString &volumeName)
{
    const QString xorriso = QStandardPaths::findExecutable(QStringLiteral("xorriso"));
    if (xorriso.isEmpty())
        return fixtureFailed(QStringLiteral("xorriso is not installed (scripts/setup installs it)"));
    QDir().mkpath(QFileInfo(image).path());
    const QString isoPath = image + QStringLiteral(".iso");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xorriso, {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-hfsplus"),
                            QStringLiteral("-V"), volumeName, QStringLiteral("-o"), isoPath, folder});
    if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fixtureFailed(QStringLiteral("xorriso failed: %1").arg(QString::fromLocal8Bit(process.readAll())));

    QFile iso(isoPath);
    QFile out(image);
    if (!iso.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fixtureFailed(QStringLiteral("cannot read %1 or write %2").arg(isoPath, image));
    const auto offset = hfsOffset(iso);
    if (!offset)
        return fixtureFailed(QStringLiteral("%1 has no HFS+ volume").arg(isoPath));
    // The hybrid volume's files lie after its own blocks, so everything from its start is kept.
    iso.seek(*offset);
    qint64 dataBytes = 0;
    for (QByteArray block; !(block = iso.read(4 * 1024 * 1024)).isEmpty(); dataBytes += block.size())
        out.write(block);
    const QByteArray padding((sectorBytes - dataBytes % sectorBytes) % sectorBytes, '\0');
    out.write(padding);
    dataBytes += padding.size();
    iso.close();
    iso.remove();

    const qint64 sectors = dataBytes / sectorBytes;
    const QByteArray xml = resourceFork(blockTable(sectors));
    out.write(xml);
    out.write(trailer(dataBytes, xml.size(), sectors));
    if (!out.flush() || xml.isEmpty())
        return fixtureFailed(QStringLiteral("cannot write %1: %2").arg(image, out.errorString()));
    return true;
}

bool DiskImageBuilder::zeroFill(const QString &image, qint64 sectors)
{
    QDir().mkpath(QFileInfo(image).path());
    QFile out(image);
    // A partition type no file system reader claims, so the partition is read as it is.
    const QByteArray xml = resourceFork(blockTable(sectors, true), QStringLiteral("whole disk (Apple_Data : 0)"));
    if (xml.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(xml) != xml.size()
        || out.write(trailer(0, xml.size(), sectors)) != 512 || !out.flush())
        return fixtureFailed(QStringLiteral("cannot write %1: %2").arg(image, out.errorString()));
    return true;
}

} // namespace quillmoss::test

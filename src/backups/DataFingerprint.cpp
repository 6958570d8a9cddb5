#include "backups/DataFingerprint.h"

#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "platform/Digest.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace quillmoss::DataBackup {

namespace {

// Nanoseconds to milliseconds, halves rounded away from zero.
qint64 roundedMilliseconds(qint64 nanoseconds)
{
    constexpr qint64 half = 500'000, perMillisecond = 1'000'000;
    return nanoseconds >= 0 ? (nanoseconds + half) / perMillisecond : -((-nanoseconds + half) / perMillisecond);
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines are built as UTF-8 (the names' own bytes, which a readable entry has in UTF-8), and
// only a line outside ASCII needs normalizing.
void walk(const DataFolder &folder, const QByteArray &prefix, QList<QByteArray> &lines, Measure &measured)
{
    const std::optional<QList<ListedEntry>> entries = folder.entries();
    if (!entries)
        return;
    for (const ListedEntry &entry : *entries) {
        if (!entry.readable || isSkippedName(entry.name))
            continue;
        const QByteArray relative = prefix + '/' + entry.rawName;
        switch (entry.kind) {
        case ListedEntry::Kind::link:
            lines.append("L\t" + relative + '\t' + folder.linkText(entry));
            break;
        case ListedEntry::Kind::directory:
            lines.append("D\t" + relative);
            walk(folder.child(entry), relative, lines, measured);
            break;
        case ListedEntry::Kind::regular:
            lines.append("F\t" + relative + '\t' + QByteArray::number(entry.size) + '\t'
                         + QByteArray::number(roundedMilliseconds(entry.modified)));
            measured.bytes += entry.size;
            measured.files += 1;
            break;
        case ListedEntry::Kind::other:
            break;
        }
    }
}

// UTF-8 sorts as the code points do; UTF-16 would not, above the surrogates.
QList<QByteArray> sortedLines(const QStringList &folders, Measure &measured)
{
    QList<QByteArray> lines;
    for (const QString &folder : folders)
        walk(DataFolder::open(folder), QFileInfo(QDir::cleanPath(folder)).fileName().toUtf8(), lines, measured);
    for (QByteArray &line : lines) {
        if (!isAscii(line))
            line = QString::fromUtf8(line).normalized(QString::NormalizationForm_C).toUtf8();
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

QStringList fingerprintLines(const QStringList &folders)
{
    QStringList lines;
    Measure measured;
    for (const QByteArray &line : sortedLines(folders, measured))
        lines.append(QString::fromUtf8(line));
    return lines;
}

QString fingerprint(const QStringList &folders, Measure *measured)
{
    Measure walked;
    const std::optional<QByteArray> digest =
        Digest::ofBytes(Digest::Algorithm::sha256, sortedLines(folders, walked).join('\n'));
    if (measured)
        *measured = walked;
    return digest ? QString::fromLatin1(digest->toHex()) : QString();
}

} // namespace quillmoss::DataBackup

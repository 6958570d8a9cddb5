#include "backups/DataFingerprint.h"

#include "backups/DataListing.h"
#include "backups/DataLocations.h"
#include "platform/Digest.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

#include <climits>
#include <unistd.h>

namespace quillmoss::DataBackup {

namespace {

// Nanoseconds to milliseconds, halves rounded away from zero.
qint64 roundedMilliseconds(qint64 nanoseconds)
{
    constexpr qint64 half = 500'000, perMillisecond = 1'000'000;
    return nanoseconds >= 0 ? (nanoseconds + half) / perMillisecond : -((-nanoseconds + half) / perMillisecond);
}

QString linkText(const QString &path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length > 0 ? QFile::decodeName(QByteArray(buffer, length)) : QString();
}

void walk(const QString &folder, const QString &prefix, QStringList &lines)
{
    const std::optional<QList<ListedEntry>> entries = listFolder(folder);
    if (!entries)
        return;
    for (const ListedEntry &entry : *entries) {
        if (isSkippedName(entry.name) || !entry.readable)
            continue;
        const QString relative = prefix + u'/' + entry.name;
        const QString path = childPath(folder, entry.name);
        switch (entry.kind) {
        case ListedEntry::Kind::link:
            lines.append(QStringLiteral("L\t") + relative + u'\t' + linkText(path));
            break;
        case ListedEntry::Kind::directory:
            lines.append(QStringLiteral("D\t") + relative);
            walk(path, relative, lines);
            break;
        case ListedEntry::Kind::regular:
            lines.append(QStringLiteral("F\t") + relative + u'\t' + QString::number(entry.size) + u'\t'
                         + QString::number(roundedMilliseconds(entry.modified)));
            break;
        case ListedEntry::Kind::other:
            break;
        }
    }
}

// UTF-8 sorts as the code points do; UTF-16 would not, above the surrogates.
QList<QByteArray> sortedLines(const QStringList &folders)
{
    QStringList lines;
    for (const QString &folder : folders)
        walk(folder, QFileInfo(QDir::cleanPath(folder)).fileName(), lines);
    QList<QByteArray> encoded;
    encoded.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        encoded.append(line.normalized(QString::NormalizationForm_C).toUtf8());
    std::sort(encoded.begin(), encoded.end());
    return encoded;
}

} // namespace

QStringList fingerprintLines(const QStringList &folders)
{
    QStringList lines;
    for (const QByteArray &line : sortedLines(folders))
        lines.append(QString::fromUtf8(line));
    return lines;
}

QString fingerprint(const QStringList &folders)
{
    const std::optional<QByteArray> digest =
        Digest::ofBytes(Digest::Algorithm::sha256, sortedLines(folders).join('\n'));
    return digest ? QString::fromLatin1(digest->toHex()) : QString();
}

} // namespace quillmoss::DataBackup

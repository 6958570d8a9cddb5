/*
 * Reads chosen files into memory as Base64 attachments for a support request. One table supplies
 * both the accepted endings and the MIME types, so the two cannot disagree. Loading stops at the
 * first file that fails and returns a text for the user in place of the list.
 */
#include "SupportAttachments.h"

#include "SupportClientError.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace quillmoss {

namespace {

// Endings must be lower case, because typeOf() lowers the suffix before comparing. The array size
// has to match the entries: a larger one would leave null pointers at the end.
constexpr std::array<std::pair<const char *, const char *>, 7> typeByExtension{{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"pdf", "application/pdf"},
    {"txt", "text/plain"},
    {"zip", "application/zip"},
}};

QString errorText(SupportClientError::Kind kind)
{
    return SupportClientError::of(kind).text();
}

} // namespace

const QStringList &SupportAttachments::extensions()
{
    static const QStringList list = [] {
        QStringList endings;
        for (const auto &[extension, type] : typeByExtension)
            endings.append(QLatin1String(extension));
        return endings;
    }();
    return list;
}

QString SupportAttachments::typeOf(const QString &fileName)
{
    // Only the part after the last dot counts: "notes.old.TXT" gives "txt" and is accepted,
    // "logs.zip.bak" gives "bak" and is not.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty())
        return {};
    for (const auto &[extension, type] : typeByExtension) {
        if (suffix == QLatin1String(extension))
            return QLatin1String(type);
    }
    return {};
}

Result<QList<SupportAttachment>, QString> SupportAttachments::load(const QStringList &paths)
{
    QList<SupportAttachment> attachments;
    qint64 total = 0;
    // Paths past the limit are dropped without an error.
    for (const QString &path : paths.mid(0, maxFiles)) {
        const QFileInfo info(path);
        const QString type = typeOf(info.fileName());
        if (type.isEmpty())
            return fail(errorText(SupportClientError::Kind::invalidAttachment));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(file.errorString());
        // The size as the open file has it, and the bytes read no further than one past the
        // limit: a file that grows between the two is still caught.
        const qint64 announced = file.size();
        // Two files of 3,000,000 and 1,500,000 bytes each pass the single limit, but their sum of
        // 4,500,000 exceeds 4,194,304, so the second one fails.
        if (announced > maxFileBytes || total + announced > maxTotalBytes)
            return fail(errorText(SupportClientError::Kind::attachmentsTooLarge));
        const QByteArray bytes = file.read(maxFileBytes + 1);
        // A failed read can return an empty or short array, so only the file's error state tells
        // it from a small file.
        if (file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        // Counts raw bytes; the Base64 text is about a third longer.
        total += bytes.size();
        if (bytes.size() > maxFileBytes || total > maxTotalBytes)
            return fail(errorText(SupportClientError::Kind::attachmentsTooLarge));
        attachments.append({info.fileName(), QString::fromLatin1(bytes.toBase64()), type, bytes.size()});
    }
    return attachments;
}

} // namespace quillmoss

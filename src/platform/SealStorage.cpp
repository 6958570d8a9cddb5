#include "platform/SealStorage.h"

#include "core/AtomicFile.h"
#include "core/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss {

namespace {

const QByteArray trailerMagic("QMSEAL\0\1", 8);
constexpr qint64 trailerBytes = 16;
// A single file's seal lists one digest; a bundle's, one per file.
constexpr qint64 maxFileSealBytes = 64 * 1024;
constexpr qint64 maxBundleSealBytes = 64 * 1024 * 1024;

using State = SealStorage::Stored::State;

bool readExactly(int fd, char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size_t(size), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= got;
        offset += got;
    }
    return true;
}

void parse(SealStorage::Stored &stored, const QByteArray &json)
{
    stored.seal = CodeSeal::fromJson(json);
    stored.state = stored.seal ? State::present : State::malformed;
}

void readBundleSeal(const QString &bundle, SealStorage::Stored &stored)
{
    stored.isBundle = true;
    // A "Contents" that is a link is sealed as a link; a seal reached through it would vouch
    // for files the walk never hashes.
    const QFileInfo contents(bundle + QStringLiteral("/Contents"));
    stored.sealPath = contents.isDir() && !contents.isSymLink()
                          ? QStringLiteral("Contents/_CodeSignature/QuillmossSeal.json")
                          : QStringLiteral("_CodeSignature/QuillmossSeal.json");
    const QString sealFile = bundle + u'/' + stored.sealPath;
    struct stat info {};
    if (::lstat(QFile::encodeName(sealFile).constData(), &info) != 0) {
        stored.state = errno == ENOENT ? State::absent : State::malformed;
        return;
    }
    stored.state = State::malformed;
    if (!S_ISREG(info.st_mode))
        return;
    // Non-blocking, and its type read again from the descriptor: a pipe swapped in since the
    // look above is refused, not waited on.
    const FileDescriptor fd = FileDescriptor::open(sealFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBundleSealBytes)
        return;
    QByteArray json(qsizetype(info.st_size), Qt::Uninitialized);
    if (readExactly(fd.get(), json.data(), json.size(), 0))
        parse(stored, json);
}

void readFileSeal(int fd, qint64 size, SealStorage::Stored &stored)
{
    stored.contentLength = size;
    QByteArray trailer(trailerBytes, Qt::Uninitialized);
    if (size < trailerBytes || !readExactly(fd, trailer.data(), trailerBytes, size - trailerBytes)
        || trailer.mid(8) != trailerMagic) {
        stored.state = State::absent;
        return;
    }
    stored.state = State::malformed;
    const quint64 length = qFromBigEndian<quint64>(trailer.constData());
    if (length > quint64(maxFileSealBytes) || qint64(length) > size - trailerBytes)
        return;
    stored.contentLength = size - trailerBytes - qint64(length);
    QByteArray json(qsizetype(length), Qt::Uninitialized);
    if (readExactly(fd, json.data(), json.size(), stored.contentLength))
        parse(stored, json);
}

} // namespace

SealStorage::Stored SealStorage::read(const QString &path)
{
    Stored stored;
    stored.state = State::malformed;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stored;
    if (S_ISDIR(info.st_mode)) {
        readBundleSeal(path, stored);
    } else if (S_ISREG(info.st_mode)) {
        const FileDescriptor fd = FileDescriptor::open(path, O_RDONLY);
        if (!fd.isOpen())
            return stored;
        struct stat opened {};
        if (::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode))
            readFileSeal(fd.get(), opened.st_size, stored);
    }
    return stored;
}

Result<void, QString> SealStorage::makeFolder(const QString &path, const Stored &where)
{
    if (!where.isBundle)
        return {};
    const QString folder = QFileInfo(path + u'/' + where.sealPath).path();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    return {};
}

Result<void, QString> SealStorage::write(const QString &path, const Stored &where, const CodeSeal &seal)
{
    const QByteArray json = seal.toJson();
    if (where.isBundle) {
        const auto written = AtomicFile::write(path + u'/' + where.sealPath, json);
        if (!written)
            return fail(QStringLiteral("cannot write the seal %1").arg(written.error().message()));
        return {};
    }
    if (json.size() > maxFileSealBytes)
        return fail(QStringLiteral("the seal is too large for a single file"));
    QByteArray trailer = json;
    char length[8];
    qToBigEndian<quint64>(quint64(json.size()), length);
    trailer.append(length, 8).append(trailerMagic);
    FileDescriptor fd = FileDescriptor::open(path, O_WRONLY | O_NOFOLLOW);
    if (!fd.isOpen())
        return fail(QStringLiteral("cannot open %1 for writing").arg(path));
    bool written = ::ftruncate(fd.get(), where.contentLength) == 0;
    qint64 offset = where.contentLength;
    for (qsizetype done = 0; written && done < trailer.size();) {
        const ssize_t put = ::pwrite(fd.get(), trailer.constData() + done, size_t(trailer.size() - done), offset);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        done += put;
        offset += put;
    }
    written = fd.close() && written;
    if (!written)
        return fail(QStringLiteral("cannot write the seal into %1").arg(path));
    return {};
}

} // namespace quillmoss

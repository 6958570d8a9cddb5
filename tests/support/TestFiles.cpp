#include "support/TestFiles.h"

#include "support/FixtureFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace quillmoss::test {

namespace {

bool writeWhole(QFileDevice &file, const QByteArray &bytes)
{
    const QString path = file.fileName();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        reportFixtureFailure(QStringLiteral("cannot make the folder of %1").arg(path));
        return false;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        reportFixtureFailure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return writeWhole(file, bytes);
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!writeWhole(file, bytes))
        return false;
    if (!file.commit()) {
        reportFixtureFailure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QStringList folderSnapshot(const QString &folder)
{
    QStringList seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status = {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        const QFileInfo info = it.fileInfo();
        seen.append(QStringLiteral("%1 %2 %3")
                        .arg(path, QString::number(status.st_mode, 8),
                             info.isSymLink() ? info.symLinkTarget()
                             : info.isFile()  ? QString::fromLatin1(readFile(path).toHex())
                                              : QString()));
    }
    seen.sort();
    return seen;
}

} // namespace quillmoss::test

#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace quillmoss::SparkleInstall {

// A folder of one install's own in the temporary folder, "<prefix><UUID>", that holds its
// downloads and what they unpack to, and records this process as its owner (FolderOwner). The install removes it off
// the main thread on its way out; should that be skipped, the folder goes when the object does.
class WorkFolder
{
public:
    // The prefixes of the folders made here: an install's, and a peek into a download's.
    static constexpr QStringView installPrefix = u"quillmoss-";
    static constexpr QStringView peekPrefix = u"qm-peek-";

    // Made with its parents on the thread pool (recording its owner waits for the disk); the
    // system's reason when it cannot be.
    static QCoro::Task<Result<WorkFolder, FileError>> make(QString temporaryFolder, QString prefix);

    WorkFolder(WorkFolder &&other) noexcept;
    // Swaps: the folder held before goes with `other`.
    WorkFolder &operator=(WorkFolder &&other) noexcept;
    ~WorkFolder();

    const QString &path() const { return m_path; }

    // Removes the folder and everything in it on the thread pool; errors are ignored.
    QCoro::Task<void> remove();

private:
    explicit WorkFolder(QString path);

    QString m_path;
};

// The file name a download from `url` is saved under. The name comes from outside, so only a
// plain name is taken: the URL's last non-empty path segment, percent-decoded, or "download"
// when that is empty, ".", "..", the owner record's name, or holds "/" or NUL.
QString downloadFileName(const QUrl &url);
// Where a download from `url` is saved in `folder`; always inside it.
QString downloadPath(const QString &folder, const QUrl &url);

} // namespace quillmoss::SparkleInstall

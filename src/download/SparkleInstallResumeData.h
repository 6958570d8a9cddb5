#pragma once

#include "core/HttpDownload.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace quillmoss::SparkleInstall {

// What an interrupted attempt leaves the next one to continue from: the address the bytes
// came from (after redirects), the validator that tells whether the server still has the same
// file, and how many of its bytes are on disk. The next attempt asks that address for the
// rest with "Range", and with "If-Range" carrying the validator, so a changed file comes
// whole instead of being spliced onto the old bytes.
struct ResumeData {
    QUrl url;
    // A strong ETag, else the Last-Modified date, as the server sent it.
    QByteArray validator;
    qint64 bytesOnDisk = 0;

    // From a failed download: only when a 2xx answer left bytes on disk and named a validator.
    static std::optional<ResumeData> from(const HttpDownloadError &failure);

    friend bool operator==(const ResumeData &, const ResumeData &) = default;
};

} // namespace quillmoss::SparkleInstall

#include "download/SparkleInstallResumeData.h"

#include <algorithm>

namespace quillmoss::SparkleInstall {

namespace {

// The validator goes back out as a header value, so it must be one.
bool isFieldValue(const QByteArray &value)
{
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7f;
    });
}

// A weak tag ("W/...") promises only an equivalent file, not the same bytes, so a range of
// it could still splice two versions.
bool isStrongEntityTag(const QByteArray &tag)
{
    return tag.size() >= 2 && tag.startsWith('"') && tag.endsWith('"') && isFieldValue(tag);
}

} // namespace

std::optional<ResumeData> ResumeData::from(const HttpDownloadError &failure)
{
    if (failure.status < 200 || failure.status > 299 || failure.bytesOnDisk <= 0 || !failure.finalUrl.isValid())
        return std::nullopt;
    QByteArray validator = failure.headers.value("ETag").trimmed();
    if (!isStrongEntityTag(validator))
        validator = failure.headers.value("Last-Modified").trimmed();
    if (!isFieldValue(validator))
        return std::nullopt;
    return ResumeData{failure.finalUrl, std::move(validator), failure.bytesOnDisk};
}

} // namespace quillmoss::SparkleInstall

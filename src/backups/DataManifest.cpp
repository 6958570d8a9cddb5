#include "backups/DataManifest.h"

#include "backups/BackupsLog.h"
#include "backups/StorePath.h"
#include "core/AtomicFile.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/SwiftJsonWriter.h"
#include "core/VersionComparator.h"
#include "platform/RegularFile.h"
#include "records/AppLanguage.h"

namespace quillmoss::DataBackup {

namespace {

// Far above any manifest the store writes (a few hundred bytes per location).
constexpr qsizetype maxManifestBytes = 4 * 1024 * 1024;

QJsonValue writeText(const QString &text, const JsonEncoder &context)
{
    return jsonWrite::text(text, context);
}

void encodeLocation(JsonEncoder &out, const Location &location)
{
    out.text(u"path", location.path);
    out.text(u"folder", location.folder);
    out.integer(u"logicalBytes", location.logicalBytes);
    out.integer(u"fileCount", location.fileCount);
    out.array(u"skipped", location.skipped, writeText);
}

void encode(JsonEncoder &out, const Manifest &manifest)
{
    out.boolean(u"complete", manifest.complete);
    out.text(u"bundleID", manifest.bundleID);
    out.text(u"version", manifest.version);
    out.date(u"date", manifest.date);
    out.array(u"locations", manifest.locations, jsonWrite::record(encodeLocation));
    out.text(u"kind", manifest.kind);
    out.text(u"fingerprint", manifest.fingerprint);
}

Location decodeLocation(JsonDecoder &in)
{
    Location location;
    location.path = in.text(u"path");
    location.folder = in.text(u"folder");
    location.logicalBytes = in.integer(u"logicalBytes");
    location.fileCount = in.integer(u"fileCount");
    location.skipped = in.array(u"skipped", jsonRead::text);
    // The folder names a copy inside the snapshot: a name that could lead elsewhere makes the
    // whole manifest unusable rather than a path anything is read from or written to.
    if (!in.failed() && !StorePath::isSafeName(location.folder))
        in.member(u"folder", in.object().value(u"folder"))
            .reject(DecodeError::Kind::DataCorrupted, QStringLiteral("The folder is not a safe name."));
    return location;
}

Manifest decode(JsonDecoder &in)
{
    Manifest manifest;
    manifest.complete = in.boolean(u"complete");
    manifest.bundleID = in.text(u"bundleID");
    manifest.version = in.text(u"version");
    manifest.date = in.date(u"date");
    manifest.locations = in.array(u"locations", jsonRead::record(decodeLocation));
    manifest.kind = in.optionalText(u"kind");
    manifest.fingerprint = in.optionalText(u"fingerprint");
    return manifest;
}

} // namespace

QByteArray encodeManifest(const Manifest &manifest)
{
    const QJsonObject object = encodeRecord(manifest, encode, JsonDateForm::Iso8601);
    return SwiftJsonWriter::write(object, SwiftJsonOptions{.pretty = true, .escapeSlashes = true});
}

namespace {

Result<Manifest, DecodeError> decodeWithReason(const QByteArray &json)
{
    return decodeRecord(json, decode, JsonDateForm::Iso8601);
}

} // namespace

std::optional<Manifest> decodeManifest(const QByteArray &json)
{
    Result<Manifest, DecodeError> decoded = decodeWithReason(json);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded).value();
}

Result<void, FileError> writeManifest(const Manifest &manifest, const QString &folder)
{
    const std::optional<QString> path = StorePath::of(folder, {StorePath::Fixed{manifestFileName}});
    if (!path)
        return fail(FileError{folder, QStringLiteral("not an absolute path")});
    return AtomicFile::write(*path, encodeManifest(manifest));
}

std::optional<Manifest> readCompleteManifest(const QString &folder)
{
    const std::optional<QString> path = StorePath::of(folder, {StorePath::Fixed{manifestFileName}});
    if (!path)
        return std::nullopt;
    // One byte more than allowed tells an oversized file from one that just fits.
    // A folder without a manifest is a copy that did not finish: nothing to say about it.
    const std::optional<QByteArray> bytes = readRegularFilePrefix(*path, maxManifestBytes + 1);
    if (!bytes)
        return std::nullopt;
    if (bytes->size() > maxManifestBytes) {
        qCWarning(lcRollback).noquote() << "not a snapshot:" << *path << "is larger than any manifest";
        return std::nullopt;
    }
    Result<Manifest, DecodeError> manifest = decodeWithReason(*bytes);
    if (!manifest) {
        qCWarning(lcRollback).noquote() << "not a snapshot:" << *path
                                        << "cannot be read:" << manifest.error().message();
        return std::nullopt;
    }
    if (!manifest->complete)
        return std::nullopt;
    return std::move(manifest).value();
}

QString kindLabel(const Manifest &manifest)
{
    if (manifest.kind == rawValue(SnapshotKind::scheduled))
        return localizedInAppLanguage("scheduled");
    if (manifest.kind == rawValue(SnapshotKind::manual))
        return localizedInAppLanguage("backed up by you");
    return localizedInAppLanguage("before updating from %1")
        .arg(VersionComparator::numericVersionPrefix(manifest.version));
}

} // namespace quillmoss::DataBackup

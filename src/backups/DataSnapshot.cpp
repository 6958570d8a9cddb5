#include "backups/DataSnapshot.h"

#include "backups/BackupsLog.h"
#include "backups/DataCopy.h"
#include "backups/DataFingerprint.h"
#include "backups/DataMeasure.h"
#include "backups/DataSnapshots.h"
#include "backups/StorePath.h"
#include "core/FileTree.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmoss::DataBackup {

namespace {

std::optional<Timestamp> newestWithFingerprint(const QList<Manifest> &manifests, const QString &fingerprint)
{
    std::optional<Timestamp> newest;
    if (fingerprint.isEmpty())
        return newest;
    for (const Manifest &manifest : manifests) {
        if (manifest.fingerprint == fingerprint && (!newest || manifest.date > *newest))
            newest = manifest.date;
    }
    return newest;
}

// Where each data folder goes inside the snapshot: under its own last name, which must be safe
// and must not repeat, or two folders would be copied into one.
std::optional<QStringList> copyPaths(const QString &target, const QStringList &folders)
{
    QStringList paths;
    QSet<QString> names;
    for (const QString &folder : folders) {
        const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
        const std::optional<QString> path = StorePath::of(target, {name});
        if (!path || names.contains(name))
            return std::nullopt;
        names.insert(name);
        paths.append(*path);
    }
    return paths;
}

class SnapshotRun
{
public:
    SnapshotRun(const SnapshotRequest &request, const FileCloner &cloner, const Clock &clock)
        : m_request(request)
        , m_cloner(cloner)
        , m_clock(clock)
    {}

    Outcome run()
    {
        if (m_request.folders.isEmpty())
            return Outcome::nothing();
        // One walk measures and fingerprints; the size is looked at first, as a snapshot too
        // large is not compared with anything.
        Measure measured;
        const QString print = fingerprint(m_request.folders, &measured);
        if (measured.bytes > m_request.limit)
            return Outcome::tooLarge(measured.bytes);
        if (const std::optional<Timestamp> kept = newestWithFingerprint(m_request.existing, print))
            return Outcome::unchanged(*kept);

        const Timestamp date{std::floor(m_request.date.secondsSinceReferenceDate)};
        const QString name = m_request.name.value_or(folderName(m_request.label, date));
        const std::optional<QString> target = StorePath::of(m_request.directory, {name});
        const std::optional<QStringList> copies = target ? copyPaths(*target, m_request.folders) : std::nullopt;
        if (!copies)
            return failed(m_request.directory, QStringLiteral("a snapshot folder cannot be named from the label "
                                                              "or the data folders"));
        // Measured again: the data may have grown while it was fingerprinted.
        const Measure total = measureItems(m_request.folders);
        if (total.bytes > m_request.limit)
            return Outcome::tooLarge(total.bytes);

        std::unique_ptr<CopyProgress> progress;
        if (m_request.progress) {
            progress = std::make_unique<CopyProgress>(total.bytes, m_clock, m_request.progress);
            m_request.progress(0, total.bytes);
        }
        m_target = *target;
        FileTree::removeItem(m_target);
        if (!QDir().mkpath(m_target))
            return failed(m_target, QStringLiteral("the folder cannot be made"));
        // Exclusion from the system's own backups has no counterpart here.

        Manifest manifest;
        manifest.bundleID = m_request.bundleID;
        manifest.version = m_request.label;
        manifest.date = date;
        manifest.kind = rawValue(m_request.kind);
        if (!print.isEmpty())
            manifest.fingerprint = print;
        for (qsizetype i = 0; i < m_request.folders.size(); ++i) {
            std::optional<Location> location = copyFolder(m_request.folders.at(i), copies->at(i), progress.get());
            if (!location)
                return Outcome::failed();
            manifest.locations.append(std::move(*location));
        }
        if (!appStillClosed())
            return discard(Outcome::appOpen());
        if (Result<void, FileError> written = writeManifest(manifest, m_target); !written)
            return failed(written.error().path, written.error().reason);
        if (!appStillClosed())
            return discard(Outcome::appOpen());

        const QStringList others = dataFolders(m_request.directory);
        for (const QString &other : others) {
            if (other != m_target)
                FileTree::removeItem(other);
        }
        return Outcome::saved(std::move(manifest));
    }

private:
    std::optional<Location> copyFolder(const QString &folder, const QString &copy, CopyProgress *progress)
    {
        QSet<QString> skipped;
        Result<Measure, FileError> copied = copyTree(folder, copy, skipped, progress, m_cloner);
        if (!copied) {
            failed(copied.error().path, copied.error().reason);
            return std::nullopt;
        }
        Location location;
        location.path = folder;
        location.folder = QFileInfo(copy).fileName();
        location.logicalBytes = copied->bytes;
        location.fileCount = copied->files;
        location.skipped = QStringList(skipped.cbegin(), skipped.cend());
        std::sort(location.skipped.begin(), location.skipped.end());
        return location;
    }

    bool appStillClosed() const { return !m_request.appStillClosed || m_request.appStillClosed(); }

    Outcome discard(Outcome outcome)
    {
        if (!m_target.isEmpty())
            FileTree::removeItem(m_target);
        return outcome;
    }

    Outcome failed(const QString &path, const QString &reason)
    {
        qCWarning(lcRollback).noquote() << "no data snapshot of" << m_request.bundleID << ":" << path << ":" << reason;
        return discard(Outcome::failed());
    }

    const SnapshotRequest &m_request;
    const FileCloner &m_cloner;
    const Clock &m_clock;
    QString m_target;
};

} // namespace

Outcome takeSnapshot(const SnapshotRequest &request, const FileCloner &cloner, const Clock &clock)
{
    return SnapshotRun(request, cloner, clock).run();
}

} // namespace quillmoss::DataBackup

#include "support/BackupStoreBuilder.h"

#include "backups/DataManifest.h"
#include "backups/DataSnapshots.h"
#include "backups/StagedArchive.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>

#include <cmath>

namespace quillmoss::test {

BackupStoreBuilder::BackupStoreBuilder(QString root, QDateTime now)
    : m_root(std::move(root))
    , m_now(std::move(now))
{}

QDateTime BackupStoreBuilder::ago(std::chrono::minutes age) const
{
    return m_now.addSecs(-qint64(age.count()) * 60);
}

QByteArray BackupStoreBuilder::dataBytes()
{
    return QByteArray(6000, 'd');
}

void BackupStoreBuilder::stamp(const QString &path, std::chrono::minutes age)
{
    m_ok = setModificationDate(path, ago(age)) && m_ok;
}

QString BackupStoreBuilder::dataFolder(const QString &path, const QString &id, const QString &label,
                                       std::chrono::minutes age, const QString &dataFile, bool complete)
{
    m_ok = writeFile(path + u'/' + id + u'/' + dataFile, dataBytes()) && m_ok;
    DataBackup::Manifest manifest;
    manifest.complete = complete;
    manifest.bundleID = id;
    manifest.version = label;
    // Manifests keep whole seconds.
    manifest.date = Timestamp{std::floor(Timestamp::fromDateTime(ago(age)).secondsSinceReferenceDate)};
    manifest.kind = QStringLiteral("beforeUpdate");
    manifest.locations.append(
        DataBackup::Location{.path = QStringLiteral("/Users/me/Library/Application Support/") + id,
                             .folder = id,
                             .logicalBytes = dataBytes().size(),
                             .fileCount = 1,
                             .skipped = {}});
    m_ok = DataBackup::writeManifest(manifest, path).isOk() && m_ok;
    stamp(path, age);
    return path;
}

QString BackupStoreBuilder::kept(const QString &id, const QString &label, std::chrono::minutes age,
                                 const QString &dataFile)
{
    const QString folder = m_root + u'/' + id;
    const QString archive = folder + u'/' + label + QStringLiteral(".zip");
    m_ok = writeFile(archive, "PK") && m_ok;
    stamp(archive, age);
    if (!dataFile.isEmpty())
        dataFolder(folder + u'/' + label + QStringLiteral(".data"), id, label, age, dataFile, true);
    return archive;
}

QString BackupStoreBuilder::forward(const QString &id, const QString &label, std::chrono::minutes age)
{
    const QString archive = m_root + u'/' + id + QStringLiteral("/Forward/") + label + QStringLiteral(".zip");
    m_ok = writeFile(archive, "PK") && m_ok;
    stamp(archive, age);
    return archive;
}

QString BackupStoreBuilder::snapshot(const QString &id, const QString &label, std::chrono::minutes age,
                                     const QString &dataFile, bool complete)
{
    const Timestamp date = Timestamp::fromDateTime(ago(age));
    const QString path = m_root + u'/' + id + QStringLiteral("/Snapshot/") + DataBackup::folderName(label, date);
    return dataFolder(path, id, label, age, dataFile, complete);
}

void BackupStoreBuilder::sidecar(const QString &id, const BackupApps::Info &info)
{
    m_ok = QDir().mkpath(m_root + u'/' + id) && m_ok;
    m_ok = writeFile(m_root + u'/' + id + QStringLiteral("/.quillmoss-app.json"), BackupApps::encodeInfo(info)) && m_ok;
}

void BackupStoreBuilder::keptIcon(const QString &id, QRgb colour)
{
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(colour);
    m_ok = QDir().mkpath(m_root + u'/' + id) && m_ok;
    m_ok = icon.save(m_root + u'/' + id + QStringLiteral("/.quillmoss-icon.png"), "PNG") && m_ok;
}

} // namespace quillmoss::test

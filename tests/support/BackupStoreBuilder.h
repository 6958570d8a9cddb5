#pragma once

#include "backups/BackupApps.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

#include <chrono>

namespace quillmoss::test {

// Lays a backup store out by hand in `root`, each item dated an age before `now` as the store
// stamps what it keeps: kept versions (with data beside them), kept newer copies, data-only
// snapshots, sidecars and kept icons.
class BackupStoreBuilder
{
public:
    BackupStoreBuilder(QString root, QDateTime now);

    // Everything asked for was written.
    bool ok() const { return m_ok; }

    const QString &root() const { return m_root; }
    QDateTime ago(std::chrono::minutes age) const;

    // "<label>.zip" in the app's folder; with `dataFile`, a complete "<label>.data" beside it
    // holding that file.
    QString kept(const QString &id, const QString &label, std::chrono::minutes age, const QString &dataFile = {});
    // "<label>.zip" in the app's "Forward" folder.
    QString forward(const QString &id, const QString &label, std::chrono::minutes age);
    // A complete data-only snapshot in the app's "Snapshot" folder holding `dataFile`, or an
    // unfinished one.
    QString snapshot(const QString &id, const QString &label, std::chrono::minutes age,
                     const QString &dataFile = QStringLiteral("notes.db"), bool complete = true);
    void sidecar(const QString &id, const BackupApps::Info &info);
    // A 64-pixel icon of one colour.
    void keptIcon(const QString &id, QRgb colour);

    // The content written into each data file.
    static QByteArray dataBytes();

private:
    QString dataFolder(const QString &path, const QString &id, const QString &label, std::chrono::minutes age,
                       const QString &dataFile, bool complete);
    void stamp(const QString &path, std::chrono::minutes age);

    QString m_root;
    QDateTime m_now;
    bool m_ok = true;
};

} // namespace quillmoss::test

#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// What each running direct-download job fetched, by the app's bundle identifier: the
// download writes its entry before unpacking, and the job that installed the update takes it
// to fill the app's verification record. Jobs of several apps use it at once; the lock is held
// only for one store or take.
class DownloadLedger
{
public:
    struct Record {
        QUrl url;                      // where the file was fetched from
        std::optional<QString> sha256; // of the file as it lay on disk after the download
        bool operator==(const Record &) const = default;
    };

    // Replaces any earlier entry for the identifier.
    void store(const QString &bundleIdentifier, Record record);
    // Removes the identifier's entry and answers it; nothing (and no change) when it has none.
    std::optional<Record> take(const QString &bundleIdentifier);

private:
    QMutex m_lock;
    QHash<QString, Record> m_records;
};

} // namespace quillmoss

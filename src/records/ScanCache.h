#pragma once

#include "core/DecodeError.h"
#include "core/Result.h"
#include "core/SerialFileWriter.h"
#include "records/AppRecord.h"
#include "records/ScanSummary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace quillmoss {

class UserFolders;

// The last scan's records and summary, kept in "lastscan.json" in the program's Application
// Support folder so the window shows the apps the moment the program starts. The model owns
// one and is its only writer.
//
// Saves are encoded and written off the calling thread, one at a time; a save replaces any
// earlier one still waiting, so an older payload never lands after a newer one. Nothing about
// a save reaches the caller: a failure leaves the previous file (or none) in place.
class ScanCache
{
public:
    struct Payload {
        QList<AppRecord> records;
        ScanSummary summary;
    };

    explicit ScanCache(const UserFolders &folders);
    // Waits until every save is on disk (or has failed).
    ~ScanCache();
    ScanCache(const ScanCache &) = delete;
    ScanCache &operator=(const ScanCache &) = delete;

    // Empty when the Application Support folder is unknown; nothing is then read or written.
    const QString &path() const { return m_path; }

    // Any thread; returns at once.
    void save(QList<AppRecord> records, ScanSummary summary);
    // Blocks until every save so far is on disk or has failed: for quitting and for tests.
    void flush();

    // The cached scan, or nothing when the file is missing, cannot be read or does not decode
    // as a whole (one bad record rejects the file). The file is left as it is either way.
    std::optional<Payload> load() const;

    // The file's bytes: one compact JSON object {"records":[...],"summary":{...}}. Nothing when
    // the payload cannot be written as JSON (a date that is not a finite number).
    static std::optional<QByteArray> encode(const Payload &payload);
    static Result<Payload, DecodeError> decode(const QByteArray &bytes);

private:
    void drain();

    const QString m_path;
    std::optional<SerialFileWriter> m_writer;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::optional<Payload> m_pending;
    bool m_encoding = false;
    // Last: destroyed first, so a running encode finishes while the writer still exists.
    QThreadPool m_pool;
};

} // namespace quillmoss

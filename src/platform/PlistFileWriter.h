#pragma once

#include "core/FileError.h"
#include "core/Result.h"
#include "platform/PropertyValue.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace quillmoss {

// Keeps a dictionary in a binary property-list file, written by one thread of its own so that
// the caller never waits for the disk. Only the latest state handed over counts: states handed
// over while a write runs are folded into one write of the newest, and writes never overlap.
//
// A write that fails is reported to `failed` (on the writer's thread) and is not retried on its
// own; the next state handed over, or a flush, writes again.
class PlistFileWriter
{
public:
    // Replaces the file's content whole (AtomicFile::write in the program).
    using WriteFile = std::function<Result<void, FileError>(const QString &path, const QByteArray &bytes)>;
    using Failed = std::function<void(const QString &reason)>;

    PlistFileWriter(QString filePath, WriteFile writeFile, Failed failed);
    // Flushes: nothing handed over is lost.
    ~PlistFileWriter();

    PlistFileWriter(const PlistFileWriter &) = delete;
    PlistFileWriter &operator=(const PlistFileWriter &) = delete;

    void write(PropertyValue::Dictionary contents);
    // Waits until the latest state is written, writing it once more if its write failed; true
    // when the file holds it.
    bool flush();

private:
    void drain();
    void startLocked();
    bool writeNow(const PropertyValue::Dictionary &contents) const;

    const QString m_filePath;
    const WriteFile m_writeFile;
    const Failed m_failed;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    PropertyValue::Dictionary m_latest;
    // Generations of the state: the newest handed over, the newest tried, the newest on disk.
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_tried = 0;
    std::uint64_t m_written = 0;
    bool m_running = false;

    QThreadPool m_thread;
};

} // namespace quillmoss

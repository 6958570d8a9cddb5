#include "core/SerialFileWriter.h"

#include <iterator>
#include <utility>

namespace quillmoss {

SerialFileWriter::SerialFileWriter(QString path, AtomicFile::Folder folder, QObject *parent)
    : SerialFileWriter(
        std::move(path),
        [folder](const QString &path, const QByteArray &bytes) { return AtomicFile::write(path, bytes, folder); },
        parent)
{}

SerialFileWriter::SerialFileWriter(QString path, WriteFile writeFile, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_writeFile(std::move(writeFile))
{
    m_pool.setMaxThreadCount(1);
}

SerialFileWriter::~SerialFileWriter()
{
    // The writing thread emits on this object; it must be done before the object goes.
    m_pool.waitForDone();
}

void SerialFileWriter::submit(QByteArray bytes, std::function<void()> written)
{
    submit([bytes = std::move(bytes)]() -> Result<QByteArray, FileError> { return bytes; }, std::move(written));
}

void SerialFileWriter::submit(Encode encode, std::function<void()> written)
{
    std::lock_guard lock(m_mutex);
    m_pending = std::move(encode);
    if (written)
        m_afterWrite.push_back(std::move(written));
    if (m_writing)
        return;
    m_writing = true;
    m_pool.start([this] { drain(); });
}

void SerialFileWriter::drain()
{
    for (;;) {
        Encode encode;
        std::vector<std::function<void()>> afterWrite;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                m_writing = false;
                m_idle.notify_all();
                return;
            }
            encode = std::exchange(m_pending, nullptr);
            afterWrite.swap(m_afterWrite);
        }
        const Result<QByteArray, FileError> bytes = encode();
        Result<void, FileError> outcome =
            bytes ? m_writeFile(m_path, *bytes) : Result<void, FileError>(fail(bytes.error()));
        if (outcome) {
            for (const std::function<void()> &written : afterWrite)
                written();
        } else {
            emit writeFailed(outcome.error());
        }
        std::lock_guard lock(m_mutex);
        // Only a later write can still carry what these waited for.
        if (!outcome)
            m_afterWrite.insert(m_afterWrite.begin(), std::make_move_iterator(afterWrite.begin()),
                                std::make_move_iterator(afterWrite.end()));
        m_lastOutcome = std::move(outcome);
    }
}

Result<void, FileError> SerialFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_writing && !m_pending; });
    return m_lastOutcome;
}

} // namespace quillmoss

#include "core/SerialFileWriter.h"

#include <iterator>
#include <utility>

namespace quillmoss {

SerialFileWriter::SerialFileWriter(QString path, AtomicFile::Folder folder, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_folder(folder)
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
    std::lock_guard lock(m_mutex);
    m_pending = std::move(bytes);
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
        QByteArray bytes;
        std::vector<std::function<void()>> afterWrite;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                m_writing = false;
                m_idle.notify_all();
                return;
            }
            bytes = std::move(*m_pending);
            m_pending.reset();
            afterWrite.swap(m_afterWrite);
        }
        Result<void, FileError> outcome = AtomicFile::write(m_path, bytes, m_folder);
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

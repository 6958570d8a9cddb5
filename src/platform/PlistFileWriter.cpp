#include "platform/PlistFileWriter.h"

#include "platform/PropertyList.h"

namespace quillmoss {

PlistFileWriter::PlistFileWriter(QString filePath, WriteFile writeFile, Failed failed)
    : m_filePath(std::move(filePath))
    , m_writeFile(std::move(writeFile))
    , m_failed(std::move(failed))
{
    // One thread keeps the writes in order; it ends when idle and comes back for the next one.
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(5000);
}

PlistFileWriter::~PlistFileWriter()
{
    flush();
    m_thread.waitForDone();
}

void PlistFileWriter::write(PropertyValue::Dictionary contents)
{
    const std::lock_guard lock(m_mutex);
    m_latest = std::move(contents);
    ++m_handedOver;
    if (!m_running)
        startLocked();
}

bool PlistFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running; });
    if (m_written == m_handedOver)
        return true;
    // The last write failed: a flush is the last chance before the program ends.
    m_tried = m_written;
    startLocked();
    m_idle.wait(lock, [this] { return !m_running; });
    return m_written == m_handedOver;
}

void PlistFileWriter::startLocked()
{
    m_running = true;
    m_thread.start([this] { drain(); });
}

void PlistFileWriter::drain()
{
    std::unique_lock lock(m_mutex);
    while (m_tried != m_handedOver) {
        const std::uint64_t generation = m_handedOver;
        // Qt's containers share their data; the copy costs nothing until the next change.
        const PropertyValue::Dictionary contents = m_latest;
        m_tried = generation;
        lock.unlock();
        const bool written = writeNow(contents);
        lock.lock();
        if (written)
            m_written = generation;
    }
    m_running = false;
    m_idle.notify_all();
}

bool PlistFileWriter::writeNow(const PropertyValue::Dictionary &contents) const
{
    const auto bytes = PropertyList::write(PropertyValue(contents), PropertyList::Format::Binary);
    if (!bytes) {
        m_failed(m_filePath + QStringLiteral(": the settings cannot be written as a property list"));
        return false;
    }
    const auto written = m_writeFile(m_filePath, *bytes);
    if (!written) {
        m_failed(written.error().message());
        return false;
    }
    return true;
}

} // namespace quillmoss

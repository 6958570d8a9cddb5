#include "core/OutputPipe.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace quillmoss {

namespace {
constexpr qsizetype chunkSize = 64 * 1024;
} // namespace

OutputPipe::OutputPipe(qsizetype cap)
    : m_cap(std::max<qsizetype>(cap, 0))
{}

OutputPipe::~OutputPipe()
{
    // The notifier must go before the descriptor it watches.
    m_notifier.reset();
}

bool OutputPipe::open(QString &error)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_ourEnd = FileDescriptor(ends[0]);
    m_childEnd = FileDescriptor(ends[1]);
    // Only our end is non-blocking: the child's stream behaves as any pipe would.
    const int flags = ::fcntl(m_ourEnd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(m_ourEnd.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

void OutputPipe::watch(std::function<void()> ended)
{
    m_ended = std::move(ended);
    m_notifier = std::make_unique<QSocketNotifier>(m_ourEnd.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readOnce(); });
}

void OutputPipe::readAvailable()
{
    // Bounded by what is in the pipe now, so a writer that keeps writing can't hold us here.
    int waiting = 0;
    if (m_atEnd || ::ioctl(m_ourEnd.get(), FIONREAD, &waiting) != 0)
        return;
    qsizetype left = waiting;
    while (left > 0 && readOnce())
        left -= chunkSize;
    // A pipe whose writers are all gone reports its end only to a read.
    readOnce();
}

void OutputPipe::splitLines(qsizetype lineCap, LineSplitter::Sink line)
{
    m_lines = std::make_unique<LineSplitter>(lineCap, std::move(line));
}

void OutputPipe::finishLines()
{
    if (auto lines = std::exchange(m_lines, nullptr))
        lines->finish();
}

void OutputPipe::discard()
{
    m_discarding = true;
    m_bytes.clear();
    m_lines.reset();
}

bool OutputPipe::readOnce()
{
    if (m_atEnd)
        return false;
    char buffer[chunkSize];
    ssize_t got;
    do {
        got = ::read(m_ourEnd.get(), buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        keep(buffer, got);
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return false;
    // End of file, or an error after which nothing more can be read.
    reachEnd();
    return false;
}

void OutputPipe::keep(const char *data, qsizetype size)
{
    if (m_discarding)
        return;
    if (m_lines) {
        m_lines->feed(data, size);
        return;
    }
    const qsizetype room = m_cap - m_bytes.size();
    if (size > room) {
        m_truncated = true;
        size = room;
    }
    m_bytes.append(data, size);
}

void OutputPipe::reachEnd()
{
    m_atEnd = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (auto ended = std::exchange(m_ended, nullptr))
        ended();
}

} // namespace quillmoss

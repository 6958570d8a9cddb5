#include "core/LineSplitter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillmoss {

LineSplitter::LineSplitter(qsizetype lineCap, Sink sink)
    : m_cap(std::max<qsizetype>(lineCap, 1))
    , m_sink(std::move(sink))
{}

void LineSplitter::feed(const char *data, qsizetype size)
{
    while (size > 0) {
        const auto *newline = static_cast<const char *>(std::memchr(data, '\n', std::size_t(size)));
        const qsizetype piece = newline ? newline - data : size;
        const qsizetype room = m_cap - m_line.size();
        m_line.append(data, std::min(piece, std::max<qsizetype>(room, 0)));
        if (!newline)
            return;
        if (m_line.endsWith('\r'))
            m_line.chop(1);
        handOver();
        data = newline + 1;
        size -= piece + 1;
    }
}

void LineSplitter::finish()
{
    if (!m_line.isEmpty())
        handOver();
}

void LineSplitter::handOver()
{
    const QByteArray line = std::exchange(m_line, {});
    m_sink(line);
}

} // namespace quillmoss

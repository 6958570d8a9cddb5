#pragma once

#include <QByteArray>

#include <functional>

namespace quillmoss {

// Cuts a stream of bytes into lines as they arrive: each line is handed over once its "\n"
// arrives, without it (and without a "\r" before it). A line longer than the cap is handed
// over cut at the cap and the rest of it is dropped, so one endless line costs no more memory
// than a short one.
class LineSplitter
{
public:
    using Sink = std::function<void(const QByteArray &line)>;

    LineSplitter(qsizetype lineCap, Sink sink);

    void feed(const char *data, qsizetype size);
    // Hands over a last line that never got its "\n".
    void finish();

private:
    void handOver();

    qsizetype m_cap;
    Sink m_sink;
    QByteArray m_line;
};

} // namespace quillmoss

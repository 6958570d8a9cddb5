#pragma once

#include "core/FileDescriptor.h"
#include "core/LineSplitter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QSocketNotifier;

namespace quillmoss {

// One output stream of a child: a pipe whose write end becomes the child's standard output or
// error, read here as data arrives and kept up to a cap. The pipe belongs to us rather than to
// QProcess because QProcess stops reading the moment the child exits, and whatever the child
// left running may still be writing.
class OutputPipe
{
public:
    explicit OutputPipe(qsizetype cap);
    ~OutputPipe();
    OutputPipe(const OutputPipe &) = delete;
    OutputPipe &operator=(const OutputPipe &) = delete;

    // Makes the pipe; false, with the reason in `error`, when the system refuses.
    bool open(QString &error);
    // The end the child writes to; both ends close on exec, so only the copy a child makes
    // of it onto its own stream survives into the program it runs.
    int childEnd() const { return m_childEnd.get(); }
    // Once the child is started our copy of its end must go, or the pipe never ends.
    void closeChildEnd() { m_childEnd.close(); }

    // Reads as data arrives, on the calling thread's event loop; `ended` runs once, at end of
    // file. The pipe is read to its end even past the cap, so a writer never stalls on it.
    void watch(std::function<void()> ended);
    // Reads what is in the pipe now without waiting for more: after the child has exited,
    // that is everything the child itself wrote.
    void readAvailable();
    bool atEnd() const { return m_atEnd; }

    // Hands what arrives to `line` one line at a time (see LineSplitter) instead of keeping it.
    void splitLines(qsizetype lineCap, LineSplitter::Sink line);
    // Hands over a last line without its newline, then lets go of the receiver: nothing more
    // reaches it.
    void finishLines();

    // Drops what was kept and keeps nothing from here on, lines included; reading goes on.
    void discard();
    QByteArray takeBytes() { return std::move(m_bytes); }
    bool truncated() const { return m_truncated; }

private:
    // One read; false when nothing more is there for now (or ever).
    bool readOnce();
    void keep(const char *data, qsizetype size);
    void reachEnd();

    qsizetype m_cap;
    FileDescriptor m_ourEnd;
    FileDescriptor m_childEnd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_ended;
    std::unique_ptr<LineSplitter> m_lines;
    QByteArray m_bytes;
    bool m_truncated = false;
    bool m_discarding = false;
    bool m_atEnd = false;
};

} // namespace quillmoss

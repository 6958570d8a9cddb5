#pragma once

#include "core/AtomicFile.h"
#include "core/FileError.h"
#include "core/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace quillmoss {

// The one writer of a file that several places update (a store saved after every change).
// Writes run off the calling thread, one at a time, each through AtomicFile. Only the newest
// content matters: while a write runs, a new submission replaces any payload still waiting, so
// a burst of changes costs at most one write in progress plus one more.
class SerialFileWriter : public QObject
{
    Q_OBJECT
public:
    explicit SerialFileWriter(QString path, AtomicFile::Folder folder = AtomicFile::Folder::MustExist,
                              QObject *parent = nullptr);
    // Replaces the file's content whole: AtomicFile::write unless a test holds a write up.
    using WriteFile = std::function<Result<void, FileError>(const QString &path, const QByteArray &bytes)>;
    SerialFileWriter(QString path, WriteFile writeFile, QObject *parent = nullptr);
    // Waits until everything submitted is written, so nothing is lost when the program quits.
    ~SerialFileWriter() override;

    const QString &path() const { return m_path; }

    // Queues `bytes` as the file's next content. Any thread. `written` runs on the writing
    // thread once a write of these bytes, or of newer ones that replaced them, is on disk; a
    // failed write hands it on to the next one.
    void submit(QByteArray bytes, std::function<void()> written = {});
    // The same for content that is costly to turn into bytes: `encode` runs on the writing
    // thread, and only when its content is still the newest there. An encoding that fails is
    // a failed write.
    using Encode = std::function<Result<QByteArray, FileError>()>;
    void submit(Encode encode, std::function<void()> written = {});

    // Blocks until everything submitted so far is on disk (or has failed) and answers the
    // outcome of the last write (success when nothing was ever written). Any thread; for
    // quitting and for tests.
    Result<void, FileError> flush();

signals:
    // Emitted on the writing thread when a write fails; the file keeps its previous content.
    // Connect with a context object to receive it on that object's thread.
    void writeFailed(const quillmoss::FileError &error);

private:
    void drain();

    const QString m_path;
    const WriteFile m_writeFile;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    Encode m_pending;
    std::vector<std::function<void()>> m_afterWrite;
    bool m_writing = false;
    Result<void, FileError> m_lastOutcome;
    QThreadPool m_pool;
};

} // namespace quillmoss

#include "FolderEvents.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace quillmoss::test {

namespace {

constexpr uint32_t watched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

} // namespace

FolderEvents::FolderEvents(const QStringList &folders)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    EXPECT_GE(m_fd, 0) << std::strerror(errno);
    for (const QString &folder : folders) {
        const int watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), watched | IN_ONLYDIR);
        EXPECT_GE(watch, 0) << folder.toStdString() << ": " << std::strerror(errno);
        m_folders.insert(watch, folder);
    }
}

FolderEvents::~FolderEvents()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QList<FolderEvents::Change> FolderEvents::changes()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            EXPECT_FALSE(event->mask & IN_Q_OVERFLOW) << "changes were lost";
            if (event->mask & watched) {
                m_changes.append({m_folders.value(event->wd), QFile::decodeName(event->name),
                                  bool(event->mask & (IN_CREATE | IN_MOVED_TO))});
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return m_changes;
}

} // namespace quillmoss::test

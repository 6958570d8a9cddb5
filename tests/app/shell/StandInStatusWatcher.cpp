/*
 * Keeps each item's service name, prints it and flushes so that a process reading the pipe sees it
 * at once, then signals it.
 */
#include "StandInStatusWatcher.h"

#include <cstdio>

namespace quillmoss::test {

void StandInStatusWatcher::RegisterStatusNotifierItem(const QString &service)
{
    m_items.append(service);
    std::printf("registered %s\n", service.toUtf8().constData());
    std::fflush(stdout);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void StandInStatusWatcher::RegisterStatusNotifierHost(const QString &service)
{
    Q_UNUSED(service)
}

} // namespace quillmoss::test

/*
 * Notes each request under one mutex, then makes a plain image outside it. holdAnswers() closes
 * and letAnswersGo() opens the gate at which icon() waits.
 */
#include "CountingWorkspaceIcons.h"

#include <QMutexLocker>

namespace quillmoss::test {

CountingWorkspaceIcons::CountingWorkspaceIcons(QColor color)
    : m_color(color)
{}

CountingWorkspaceIcons::~CountingWorkspaceIcons()
{
    letAnswersGo();
}

QImage CountingWorkspaceIcons::icon(const QString &path, int pixels) const
{
    {
        QMutexLocker lock(&m_mutex);
        m_paths.append(path);
        // The wait gives up the mutex while it sleeps, so requests() and paths() already include a
        // request that is still held back.
        while (m_holding)
            m_released.wait(&m_mutex);
    }
    const int side = pixels > 0 ? pixels : 64;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(m_color);
    return image;
}

int CountingWorkspaceIcons::requests() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_paths.size());
}

QStringList CountingWorkspaceIcons::paths() const
{
    QMutexLocker lock(&m_mutex);
    return m_paths;
}

void CountingWorkspaceIcons::holdAnswers()
{
    QMutexLocker lock(&m_mutex);
    m_holding = true;
}

void CountingWorkspaceIcons::letAnswersGo()
{
    QMutexLocker lock(&m_mutex);
    m_holding = false;
    m_released.wakeAll();
}

} // namespace quillmoss::test

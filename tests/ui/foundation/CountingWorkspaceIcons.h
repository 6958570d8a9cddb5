#pragma once

#include "ui/foundation/WorkspaceIcons.h"

#include <QColor>
#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

namespace quillmoss::test {

// Workspace icons that are squares of one colour, `pixels` on a side (64 when asked for the
// largest), counting what is asked of them. A test may hold the answers back: requests then
// wait, on whatever thread asked, until it lets them go.
class CountingWorkspaceIcons final : public WorkspaceIcons
{
public:
    explicit CountingWorkspaceIcons(QColor color = QColor(0x20, 0x90, 0x40));
    ~CountingWorkspaceIcons() override;

    QImage icon(const QString &path, int pixels) const override;

    int requests() const;
    QStringList paths() const;
    void holdAnswers();
    void letAnswersGo();

private:
    const QColor m_color;
    mutable QMutex m_mutex;
    mutable QWaitCondition m_released;
    mutable QStringList m_paths;
    bool m_holding = false;
};

} // namespace quillmoss::test

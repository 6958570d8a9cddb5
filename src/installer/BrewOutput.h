#pragma once

#include <QString>
#include <QStringList>

#include <deque>

namespace quillmoss {

// What a brew run keeps of its output: the first 256 lines, and the last 32 of those dropped
// after them, where brew writes what went wrong.
class BrewOutput
{
public:
    static constexpr qsizetype keptLines = 256;
    static constexpr qsizetype lastLines = 32;

    void add(const QString &line);

    // The kept lines, with a note at the end when more came.
    QString text() const;
    // The last lines dropped after the kept ones, oldest first.
    QStringList linesAfterCut() const;

    // Whether brew has moved on from fetching to changing the disk.
    static bool announcesInstalling(const QString &line);

private:
    QStringList m_kept;
    std::deque<QString> m_last;
    bool m_truncated = false;
};

} // namespace quillmoss

#pragma once

#include <QSet>
#include <QString>

#include <mutex>

namespace quillmoss {

// Remembers which conditions a call site has logged in this run. A condition that holds for
// every item of every scan (a tool that is missing, a bundle that cannot be read) is worth one
// line, not one per item and scan: the first sighting is logged at its level, the repeats only
// at debug level. Any thread.
class OncePerRun
{
public:
    // True the first time `condition` is seen.
    bool first(const QString &condition);

private:
    std::mutex m_mutex;
    QSet<QString> m_seen;
};

} // namespace quillmoss

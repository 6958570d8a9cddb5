#pragma once

#include "download/StoreUpdatePhase.h"

#include <QJsonArray>

#include <functional>

namespace quillmoss {

// Takes the helper's progress messages during a store update to the caller's closure, on the
// thread that receives them.
class StoreProgressSink
{
public:
    using Report = std::function<void(StoreUpdatePhase phase, double fraction)>;

    explicit StoreProgressSink(Report report);

    // A phase the app does not know counts as preparing; the fraction is kept within 0...1.
    void storeUpdateProgress(qint64 storeID, qint64 phase, double fraction) const;
    // The arguments of a progress message: [store id, phase, fraction]. Ignores a message
    // whose arguments are not those.
    void receive(const QJsonArray &arguments) const;

private:
    Report m_report;
};

} // namespace quillmoss

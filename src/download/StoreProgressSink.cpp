#include "download/StoreProgressSink.h"

namespace quillmoss {

StoreProgressSink::StoreProgressSink(Report report)
    : m_report(std::move(report))
{}

void StoreProgressSink::storeUpdateProgress(qint64 storeID, qint64 phase, double fraction) const
{
    Q_UNUSED(storeID)
    const StoreUpdatePhase known = storeUpdatePhaseFromRawValue(phase).value_or(StoreUpdatePhase::preparing);
    if (fraction <= 0)
        fraction = 0;
    else if (fraction > 1)
        fraction = 1;
    if (m_report)
        m_report(known, fraction);
}

void StoreProgressSink::receive(const QJsonArray &arguments) const
{
    if (arguments.size() != 3 || !arguments.at(0).isDouble() || !arguments.at(1).isDouble()
        || !arguments.at(2).isDouble())
        return;
    storeUpdateProgress(arguments.at(0).toInteger(), arguments.at(1).toInteger(), arguments.at(2).toDouble());
}

} // namespace quillmoss

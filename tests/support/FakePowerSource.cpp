#include "support/FakePowerSource.h"

namespace quillmoss::test {

bool FakePowerSource::notifyOnChange(std::function<void()> onChange)
{
    ++notifyRequests;
    if (!follows)
        return false;
    m_onChange = std::move(onChange);
    return true;
}

void FakePowerSource::change()
{
    if (m_onChange)
        m_onChange();
}

PowerSource::Info FakePowerSource::battery(bool onBattery, int current, int maximum)
{
    const PropertyValue::Dictionary description{
        {QStringLiteral("Type"), QStringLiteral("InternalBattery")},
        {QStringLiteral("Power Source State"),
         onBattery ? QStringLiteral("Battery Power") : QStringLiteral("AC Power")},
        {QStringLiteral("Current Capacity"), current},
        {QStringLiteral("Max Capacity"), maximum}};
    return Info{PropertyValue(PropertyValue::Array{PropertyValue(description)})};
}

} // namespace quillmoss::test

#include "scan/InstallConditions.h"

#include "scan/ScanLog.h"

#include <QPointer>

namespace quillmoss {

namespace {

std::int64_t capacityOf(const PropertyValue &battery, const QString &key)
{
    const std::optional<PropertyValue> value = battery.value(key);
    const std::optional<std::int64_t> number = value ? value->asInteger() : std::nullopt;
    return number.value_or(100);
}

} // namespace

InstallConditions::InstallConditions(NetworkPath &network, PowerSource &power, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_power(power)
{}

InstallConditions::~InstallConditions() = default;

std::optional<InstallConditions::Wait> InstallConditions::wait() const
{
    if (m_lowBattery)
        return Wait::power;
    if (m_constrained || m_expensive)
        return Wait::network;
    return std::nullopt;
}

void InstallConditions::start()
{
    if (m_started)
        return;
    m_started = true;
    QPointer<InstallConditions> self(this);
    m_monitor = m_network.monitor([self](NetworkPath::Report report) {
        if (self)
            self->applyPath(report);
    });
    readPower();
    m_power.notifyOnChange([self] {
        if (self)
            self->readPower();
    });
}

void InstallConditions::applyPath(NetworkPath::Report report)
{
    if (report.constrained == m_constrained && report.expensive == m_expensive)
        return;
    if (report.constrained != m_constrained) {
        m_constrained = report.constrained;
        emit constrainedChanged();
    }
    if (report.expensive != m_expensive) {
        m_expensive = report.expensive;
        emit expensiveChanged();
    }
    notifyChange();
}

void InstallConditions::readPower()
{
    const bool low = isLowBattery(m_power.copyInfo());
    if (low == m_lowBattery)
        return;
    m_lowBattery = low;
    emit lowBatteryChanged();
    notifyChange();
}

void InstallConditions::notifyChange()
{
    if (m_onChange) {
        // A copy: the callback may install another.
        const auto onChange = m_onChange;
        onChange();
    }
}

bool InstallConditions::isLowBattery(const std::optional<PowerSource::Info> &info)
{
    if (!info || !info->list)
        return false;
    const std::optional<PropertyValue::Array> sources = info->list->asArray();
    if (!sources) {
        qCWarning(lcScan) << "the power sources are not a list; read as no low battery";
        return false;
    }
    std::optional<PropertyValue> battery;
    for (const PropertyValue &source : *sources) {
        if (source.kind() != PropertyValue::Kind::Dictionary)
            continue;
        const std::optional<PropertyValue> type = source.value(QStringLiteral("Type"));
        if (type && type->asString() == QStringLiteral("InternalBattery")) {
            battery = source;
            break;
        }
    }
    if (!battery)
        return false;
    const std::optional<PropertyValue> state = battery->value(QStringLiteral("Power Source State"));
    const bool onBattery = state && state->asString() == QStringLiteral("Battery Power");
    const std::int64_t current = capacityOf(*battery, QStringLiteral("Current Capacity"));
    std::int64_t maximum = capacityOf(*battery, QStringLiteral("Max Capacity"));
    if (maximum < 2)
        maximum = 1;
    return onBattery && static_cast<double>(current) / static_cast<double>(maximum) < 0.2;
}

} // namespace quillmoss

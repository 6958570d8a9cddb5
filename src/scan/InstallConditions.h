#pragma once

#include "platform/NetworkPath.h"
#include "platform/PowerSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

// Whether the network and the power source suit automatic installs right now: a network path
// that saves data or costs money, or the internal battery running below a fifth of its
// capacity, asks them to wait. Lives on the main thread; every change of a flag arrives there.
class InstallConditions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool constrained READ constrained NOTIFY constrainedChanged)
    Q_PROPERTY(bool expensive READ expensive NOTIFY expensiveChanged)
    Q_PROPERTY(bool lowBattery READ lowBattery NOTIFY lowBatteryChanged)
public:
    // Why automatic installs should wait.
    enum class Wait { network, power };
    Q_ENUM(Wait)

    // Both must outlive the conditions.
    InstallConditions(NetworkPath &network, PowerSource &power, QObject *parent = nullptr);
    ~InstallConditions() override;

    bool constrained() const { return m_constrained; }
    bool expensive() const { return m_expensive; }
    bool lowBattery() const { return m_lowBattery; }

    // power before network; nothing while no flag is set. Follows the three flags' signals.
    std::optional<Wait> wait() const;

    // Called after any flag changed, once per report that changed one.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Starts following the network path and the power source; later calls do nothing.
    void start();

    // Reads the power source again and stores what it says.
    void readPower();

    // Whether the first internal battery of `info` runs on battery power below 20 % of its
    // capacity. A missing or non-integer capacity counts as 100, a maximum below 2 as 1.
    static bool isLowBattery(const std::optional<PowerSource::Info> &info);

signals:
    void constrainedChanged();
    void expensiveChanged();
    void lowBatteryChanged();

private:
    void applyPath(NetworkPath::Report report);
    void notifyChange();

    NetworkPath &m_network;
    PowerSource &m_power;
    bool m_constrained = false;
    bool m_expensive = false;
    bool m_lowBattery = false;
    std::function<void()> m_onChange;
    std::unique_ptr<NetworkPath::Monitor> m_monitor;
    bool m_started = false;
};

} // namespace quillmoss

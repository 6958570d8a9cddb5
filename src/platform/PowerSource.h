#pragma once

#include "platform/PropertyValue.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

namespace quillmoss {

class SystemPaths;

// The machine's power sources, each described as a dictionary with the keys "Type"
// ("InternalBattery" for the battery that runs the machine), "Power Source State"
// ("Battery Power" or "AC Power"), "Current Capacity" and "Max Capacity".
class PowerSource
{
public:
    struct Info {
        // The list of source descriptions as the system gives it: normally an array of
        // dictionaries; absent when the system gives no list.
        std::optional<PropertyValue> list;
    };

    virtual ~PowerSource() = default;

    // Absent when the system gives no power-source information at all.
    virtual std::optional<Info> copyInfo() const = 0;

    // Has `onChange` called on the calling (main) thread whenever the sources may have
    // changed. Answers false when changes cannot be followed: then only a new copyInfo tells.
    virtual bool notifyOnChange(std::function<void()> onChange) = 0;

    // The sources under <system root>/sys/class/power_supply, no information when that folder
    // is missing. A "Battery" whose scope is not "Device" (a mouse's or a keyboard's is) is the
    // internal battery; "Discharging" is battery power; its "capacity" is the current capacity
    // out of 100. Changes are followed through `service` (UPower) on `bus` when it is there.
    static std::unique_ptr<PowerSource> system(const SystemPaths &paths);
    static std::unique_ptr<PowerSource> system(const SystemPaths &paths, const QDBusConnection &bus,
                                               const QString &service);
};

} // namespace quillmoss

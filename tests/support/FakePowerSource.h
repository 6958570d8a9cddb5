#pragma once

#include "platform/PowerSource.h"

namespace quillmoss::test {

// Power sources as the test describes them; change() plays the system's change notice.
class FakePowerSource final : public PowerSource
{
public:
    std::optional<Info> info;
    // Whether changes can be followed.
    bool follows = true;
    int notifyRequests = 0;

    std::optional<Info> copyInfo() const override { return info; }
    bool notifyOnChange(std::function<void()> onChange) override;

    // Calls the change callback when one was taken.
    void change();

    // The list of one internal battery.
    static Info battery(bool onBattery, int current, int maximum = 100);

private:
    std::function<void()> m_onChange;
};

} // namespace quillmoss::test

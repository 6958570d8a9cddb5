#pragma once

#include "platform/DesktopAppearance.h"

namespace quillmoss::test {

// A desktop whose appearance the test sets.
class FakeDesktopAppearance final : public DesktopAppearance
{
    Q_OBJECT
public:
    Settings settings() const override { return m_settings; }

    // Signals when something changed, as the desktop does.
    void set(const Settings &settings)
    {
        if (settings == m_settings)
            return;
        m_settings = settings;
        Q_EMIT changed();
    }

private:
    Settings m_settings;
};

} // namespace quillmoss::test

#include "ui/foundation/AppAppearance.h"

#include "ui/foundation/Foundation.h"

namespace quillmoss {

AppAppearance::AppAppearance(const DesktopAppearance *desktop, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
{
    if (m_desktop)
        connect(m_desktop, &DesktopAppearance::changed, this, &AppAppearance::desktopChanged);
    m_dark = isDark();
    m_accessibility = desktopSettings();
}

bool AppAppearance::isDark() const
{
    switch (m_chosen) {
    case Appearance::light:
        return false;
    case Appearance::dark:
        return true;
    case Appearance::system:
        break;
    }
    return desktopSettings().dark;
}

bool AppAppearance::reduceMotion() const
{
    return m_accessibility.reduceMotion;
}

bool AppAppearance::reduceTransparency() const
{
    return m_accessibility.reduceTransparency;
}

void AppAppearance::apply(Appearance chosen)
{
    m_chosen = chosen;
    if (const bool dark = isDark(); dark != m_dark) {
        m_dark = dark;
        Q_EMIT darkChanged();
    }
}

AppAppearance *AppAppearance::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::appearance);
}

DesktopAppearance::Settings AppAppearance::desktopSettings() const
{
    return m_desktop ? m_desktop->settings() : DesktopAppearance::Settings{};
}

void AppAppearance::desktopChanged()
{
    const DesktopAppearance::Settings now = desktopSettings();
    const bool accessibility = now.reduceMotion != m_accessibility.reduceMotion
                               || now.reduceTransparency != m_accessibility.reduceTransparency;
    m_accessibility = now;
    if (accessibility)
        Q_EMIT accessibilityChanged();
    apply(m_chosen);
}

} // namespace quillmoss

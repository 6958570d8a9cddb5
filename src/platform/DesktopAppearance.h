#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;

namespace quillmoss {

// How the desktop asks apps to look: dark or light, and the accessibility settings that change
// how views draw themselves.
class DesktopAppearance : public QObject
{
    Q_OBJECT
public:
    struct Settings {
        bool dark = false;
        // Views drop their own animations.
        bool reduceMotion = false;
        // Views draw solid grounds instead of translucent ones.
        bool reduceTransparency = false;

        friend bool operator==(const Settings &, const Settings &) = default;
    };

    virtual Settings settings() const = 0;

    // The XDG desktop portal's settings (org.freedesktop.portal.Settings) on the session bus:
    // "color-scheme" 1 of org.freedesktop.appearance is dark; "enable-animations" false of
    // org.gnome.desktop.interface is Reduce Motion; "high-contrast" of
    // org.gnome.desktop.a11y.interface is Reduce Transparency. It starts light with no
    // reductions, asks the portal without waiting for it and then follows its change signals;
    // without a portal, or with a value of another kind, that setting stays at its start.
    static std::unique_ptr<DesktopAppearance> portal();
    static std::unique_ptr<DesktopAppearance> portal(const QDBusConnection &bus, const QString &service);

Q_SIGNALS:
    void changed();
};

} // namespace quillmoss

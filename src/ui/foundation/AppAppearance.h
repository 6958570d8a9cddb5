#pragma once

#include "platform/DesktopAppearance.h"
#include "records/SettingsEnums.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

// Whether views draw light or dark: the appearance the model applies (its "appearance"
// setting through the applyAppearance hook), and for "System" the desktop's. It also passes on
// the desktop's accessibility settings.
class AppAppearance final : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Appearance)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY accessibilityChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY accessibilityChanged)
public:
    // No desktop: light, with no reductions. `desktop` must outlive it.
    explicit AppAppearance(const DesktopAppearance *desktop, QObject *parent = nullptr);

    bool isDark() const;
    bool reduceMotion() const;
    bool reduceTransparency() const;

    // The model's applyAppearance hook.
    void apply(Appearance chosen);

    static AppAppearance *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    void darkChanged();
    void accessibilityChanged();

private:
    DesktopAppearance::Settings desktopSettings() const;
    void desktopChanged();

    const DesktopAppearance *m_desktop;
    Appearance m_chosen = Appearance::system;
    bool m_dark = false;
    DesktopAppearance::Settings m_accessibility;
};

} // namespace quillmoss

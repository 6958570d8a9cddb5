#pragma once

#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/AppIconImages.h"
#include "ui/foundation/AppLanguage.h"
#include "ui/foundation/LabelWidthCache.h"
#include "ui/foundation/Motion.h"
#include "ui/foundation/Palette.h"
#include "ui/foundation/ThemeCatalogue.h"
#include "ui/foundation/Typography.h"

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;

namespace quillmoss {

class AppTranslator;
class Clock;
class DesktopAppearance;
class UserDefaults;

// What the views of Quillmoss.Foundation stand on, made once by the app: the appearance, the
// app language, the palette, the themes, the type and the motion, the clock hover tips wait
// on, the app icons and the label widths measured so far. An engine it is attached to gets
// these as the module's singletons and the symbol, template and app icon image providers, its
// AppStorage reads `defaults`, and its texts are translated again whenever the app language
// switches.
class Foundation final : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    // Everything passed in must outlive it; `desktop` may be none (light, no reductions).
    Foundation(UserDefaults &defaults, const AppTranslator &translator, const DesktopAppearance *desktop,
               QObject *parent = nullptr);

    // Before the engine loads anything of the module; the engine must not outlive it.
    void attach(QQmlEngine &engine);
    // None when nothing was attached to `engine`.
    static Foundation *of(QQmlEngine *engine);
    // Reduce Motion as `foundation` has it at each call; off without one, or once it is gone.
    static std::function<bool()> reduceMotionOf(Foundation *foundation);

    UserDefaults &defaults() { return m_defaults; }
    AppAppearance &appearance() { return m_appearance; }
    AppLanguage &language() { return m_language; }
    Motion &motion() { return m_motion; }
    Palette &palette() { return m_palette; }
    ThemeCatalogue &themes() { return m_themes; }
    Typography &typography() { return m_typography; }
    const AppTranslator &translator() const { return m_translator; }
    // The system clock unless a test sets another, before views use it; `clock` must outlive it.
    Clock &clock() { return *m_clock; }
    void setClock(Clock &clock) { m_clock = &clock; }
    // Drawn from this desktop's icons unless a test sets other workspace icons.
    std::shared_ptr<AppIconImages> appIcons() { return m_appIcons; }
    LabelWidthCache &labelWidths() { return m_labelWidths; }

    // The part of `engine`'s foundation that serves as a singleton, kept by C++.
    template <typename T>
    static T *singleton(QQmlEngine *engine, T &(Foundation::*part)())
    {
        Foundation *foundation = of(engine);
        if (!foundation) {
            qCritical("Quillmoss.Foundation is used by an engine the foundation is not attached to");
            return nullptr;
        }
        T *object = &(foundation->*part)();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    UserDefaults &m_defaults;
    const AppTranslator &m_translator;
    Clock *m_clock;
    std::shared_ptr<AppIconImages> m_appIcons;
    LabelWidthCache m_labelWidths;
    AppAppearance m_appearance;
    AppLanguage m_language;
    Motion m_motion;
    Palette m_palette;
    ThemeCatalogue m_themes;
    Typography m_typography;
};

} // namespace quillmoss

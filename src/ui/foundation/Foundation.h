#pragma once

#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/AppLanguage.h"
#include "ui/foundation/Palette.h"
#include "ui/foundation/ThemeCatalogue.h"
#include "ui/foundation/Typography.h"

#include <QJSEngine>
#include <QObject>

class QQmlEngine;

namespace quillmoss {

class AppTranslator;
class DesktopAppearance;
class UserDefaults;

// What the views of Quillmoss.Foundation stand on, made once by the app: the appearance, the
// app language, the palette, the themes and the type. An engine it is attached to gets these
// as the module's singletons, its AppStorage reads `defaults`, and its texts are translated
// again whenever the app language switches.
class Foundation final : public QObject
{
    Q_OBJECT
public:
    // Everything passed in must outlive it; `desktop` may be none (light, no reductions).
    Foundation(UserDefaults &defaults, const AppTranslator &translator, const DesktopAppearance *desktop,
               QObject *parent = nullptr);

    // Before the engine loads anything of the module; the engine must not outlive it.
    void attach(QQmlEngine &engine);
    // None when nothing was attached to `engine`.
    static Foundation *of(QQmlEngine *engine);

    UserDefaults &defaults() { return m_defaults; }
    AppAppearance &appearance() { return m_appearance; }
    AppLanguage &language() { return m_language; }
    Palette &palette() { return m_palette; }
    ThemeCatalogue &themes() { return m_themes; }
    Typography &typography() { return m_typography; }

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
    AppAppearance m_appearance;
    AppLanguage m_language;
    Palette m_palette;
    ThemeCatalogue m_themes;
    Typography m_typography;
};

} // namespace quillmoss

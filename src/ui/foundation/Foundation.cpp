/*
 * Builds the shared parts of the interface as members of one object and ties that object to a QML
 * engine. attach() leaves a pointer to the foundation in a dynamic property of the engine and of()
 * reads it back, so code that has only the engine can reach each part.
 */
#include "ui/foundation/Foundation.h"

#include "core/Clock.h"
#include "platform/UserDefaults.h"
#include "records/AppTranslator.h"
#include "ui/foundation/AppIconProvider.h"
#include "ui/foundation/BundleWorkspaceIcons.h"
#include "ui/foundation/SymbolImageProvider.h"
#include "ui/foundation/TemplateImageProvider.h"

#include <QPointer>
#include <QQmlEngine>

namespace quillmoss {

namespace {
const char foundationProperty[] = "quillmoss.foundation";
} // namespace

// Members are built in the order the header declares them, and some take earlier ones: the
// appearance must stay ahead of the motion and the palette, and the language ahead of the themes.
Foundation::Foundation(UserDefaults &defaults, const AppTranslator &translator, const DesktopAppearance *desktop,
                       QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_translator(translator)
    , m_clock(&Clock::system())
    , m_appIcons(std::make_shared<AppIconImages>(std::make_shared<BundleWorkspaceIcons>()))
    , m_appearance(desktop)
    , m_language(translator)
    , m_motion(m_appearance)
    , m_palette(defaults, m_appearance)
    , m_themes(m_language)
{}

void Foundation::attach(QQmlEngine &engine)
{
    engine.setProperty(foundationProperty, QVariant::fromValue<QObject *>(this));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns its providers.
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.addImageProvider(QStringLiteral("template"), new TemplateImageProvider);
    engine.addImageProvider(QStringLiteral("appicon"), new AppIconProvider(m_appIcons));
    connect(&m_language, &AppLanguage::changed, &engine, &QQmlEngine::retranslate);
}

std::function<bool()> Foundation::reduceMotionOf(Foundation *foundation)
{
    return [foundation = QPointer(foundation)] { return foundation && foundation->motion().reduceMotion(); };
}

Foundation *Foundation::of(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    // An engine without the property gives an invalid variant, which yields a null pointer that
    // the cast passes through.
    return qobject_cast<Foundation *>(engine->property(foundationProperty).value<QObject *>());
}

} // namespace quillmoss

#include "ui/foundation/Foundation.h"

#include "platform/UserDefaults.h"
#include "records/AppTranslator.h"

#include <QPointer>
#include <QQmlEngine>

namespace quillmoss {

namespace {
const char foundationProperty[] = "quillmoss.foundation";
} // namespace

Foundation::Foundation(UserDefaults &defaults, const AppTranslator &translator, const DesktopAppearance *desktop,
                       QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_appearance(desktop)
    , m_language(translator)
    , m_palette(defaults, m_appearance)
{}

void Foundation::attach(QQmlEngine &engine)
{
    engine.setProperty(foundationProperty, QVariant::fromValue<QObject *>(this));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    connect(&m_language, &AppLanguage::changed, &engine, &QQmlEngine::retranslate);
}

Foundation *Foundation::of(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    return qobject_cast<Foundation *>(engine->property(foundationProperty).value<QObject *>());
}

} // namespace quillmoss

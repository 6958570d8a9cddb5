#include "ui/foundation/AppLanguage.h"

#include "records/AppTranslator.h"
#include "ui/foundation/Foundation.h"

namespace quillmoss {

AppLanguage::AppLanguage(const AppTranslator &translator, QObject *parent)
    : QObject(parent)
    , m_translator(translator)
{
    connect(&translator, &AppTranslator::languageChanged, this, &AppLanguage::changed);
}

QString AppLanguage::code() const
{
    return m_translator.code();
}

QLocale AppLanguage::locale() const
{
    return m_translator.locale();
}

QString AppLanguage::upper(const QString &text, const QString &) const
{
    return locale().toUpper(text);
}

AppLanguage *AppLanguage::create(QQmlEngine *engine, QJSEngine *)
{
    return Foundation::singleton(engine, &Foundation::language);
}

} // namespace quillmoss

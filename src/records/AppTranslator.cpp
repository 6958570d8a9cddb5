/*
 * Serves texts from the catalogue of the chosen app language, falling back to the development
 * language, and can switch while the program runs. The constructor loads the fallback, then
 * refresh picks the current catalogue, and does so again when the language key changes. The mutex
 * guards the current catalogue, code and locale, which other threads may read while refresh
 * replaces them.
 */
#include "records/AppTranslator.h"

#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "records/AppLocale.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace quillmoss {

namespace {
const QString appLanguageKey = QStringLiteral("appLanguage");
} // namespace

AppTranslator::AppTranslator(const UserDefaults &appDefaults, const UserDefaults &globalDefaults,
                             QString catalogueFolder, QObject *parent)
    : QTranslator(parent)
    , m_appDefaults(appDefaults)
    , m_globalDefaults(globalDefaults)
    , m_folder(std::move(catalogueFolder))
{
    m_development = catalogue(QLocale(developmentLanguage()));
    connect(&appDefaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == appLanguageKey)
            refresh();
    });
    refresh();
}

AppTranslator::~AppTranslator()
{
    // Waits for translate calls under way on other threads before the catalogues go.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(this);
}

QString AppTranslator::translate(const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    const QTranslator *current = nullptr;
    {
        // The lock covers only the copy of the pointer. The catalogue outlives a switch because
        // m_loaded keeps what it has loaded.
        QMutexLocker lock(&m_mutex);
        current = m_current;
    }
    if (current) {
        if (QString text = current->translate(context, sourceText, disambiguation, n); !text.isNull())
            return text;
    }
    if (m_development && m_development != current)
        return m_development->translate(context, sourceText, disambiguation, n);
    return {};
}

bool AppTranslator::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return !m_current && !m_development;
}

QString AppTranslator::code() const
{
    QMutexLocker lock(&m_mutex);
    return m_code;
}

QLocale AppTranslator::locale() const
{
    QMutexLocker lock(&m_mutex);
    return m_locale;
}

void AppTranslator::refresh()
{
    const QString code = m_appDefaults.stringValue(appLanguageKey).value_or(QString());
    const QLocale locale = currentAppLocale(m_appDefaults, m_globalDefaults);
    const QTranslator *chosen = catalogue(locale);
    bool switched = false;
    {
        QMutexLocker lock(&m_mutex);
        // The code counts too: going from no setting to an explicit language can leave the locale
        // equal and still signals.
        switched = chosen != m_current || locale != m_locale || code != m_code;
        m_code = code;
        m_locale = locale;
        m_current = chosen;
    }
    // Emitted after the lock is released, since a directly connected slot calling code() or
    // locale() would otherwise deadlock.
    if (switched)
        Q_EMIT languageChanged();
}

const QTranslator *AppTranslator::catalogue(const QLocale &locale)
{
    const QString name = locale.name();
    if (const auto known = m_loaded.constFind(name); known != m_loaded.constEnd())
        return known->get();
    auto translator = std::make_shared<QTranslator>();
    if (!translator->load(locale, QStringLiteral("quillmoss"), QStringLiteral("_"), m_folder))
        translator.reset();
    // A failed load is stored as null, so that locale is not tried again. The map is used without
    // the lock, so two threads must not get here at once.
    m_loaded.insert(name, translator);
    return translator.get();
}

} // namespace quillmoss

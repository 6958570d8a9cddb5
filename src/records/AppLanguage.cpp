#include "records/AppLanguage.h"

#include "platform/PropertyValue.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <unicode/uloc.h>

#include <algorithm>

namespace quillmoss {

namespace {

const QString catalogueFolder = QStringLiteral(":/i18n");
const QString cataloguePrefix = QStringLiteral("quillmoss_");

QStringList builtInLocalizations()
{
    QStringList codes;
    const QStringList files =
        QDir(catalogueFolder).entryList({cataloguePrefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        codes.append(file.mid(cataloguePrefix.size()).chopped(3).replace(u'_', u'-'));
    return codes;
}

} // namespace

QStringList supportedAppLanguages(QStringList localizations, const QString &development, const QLocale &collation)
{
    localizations.append(development.isEmpty() ? developmentLanguage() : development);
    QSet<QString> unique(localizations.cbegin(), localizations.cend());
    unique.remove(QStringLiteral("Base"));

    struct Named {
        QString code;
        QString name;
    };
    QList<Named> named;
    for (const QString &code : std::as_const(unique))
        named.append({code, ownLanguageName(code)});
    QCollator collator(collation);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(named.begin(), named.end(), [&](const Named &a, const Named &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.code < b.code;
    });

    QStringList codes;
    for (const Named &language : std::as_const(named))
        codes.append(language.code);
    return codes;
}

const QStringList &supportedAppLanguages()
{
    static const QStringList languages =
        supportedAppLanguages(builtInLocalizations(), developmentLanguage(), QLocale::system());
    return languages;
}

QString ownLanguageName(const QString &code)
{
    const QByteArray tag = code.toUtf8();
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.constData(), id, sizeof id, nullptr, &status);
    if (U_FAILURE(status) || id[0] == '\0')
        return code;

    UChar name[ULOC_FULLNAME_CAPACITY] = {};
    status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayName(id, id, name, ULOC_FULLNAME_CAPACITY, &status);
    // A language ICU has no data for answers its code, flagged as a fallback.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return code;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(name), length);
}

void applyAppLanguage(const QString &code, UserDefaults &appDefaults)
{
    const QString key = QStringLiteral("AppleLanguages");
    if (code.isEmpty())
        appDefaults.remove(key);
    else
        appDefaults.setArray(key, PropertyValue::Array{PropertyValue(code)});
}

QString localizedInAppLanguage(const char *key, int n)
{
    return QCoreApplication::translate("Quillmoss", key, nullptr, n);
}

} // namespace quillmoss

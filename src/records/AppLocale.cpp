#include "records/AppLocale.h"

#include "platform/UserDefaults.h"

namespace quillmoss {

QLocale appLocale(const QString &code, const UserDefaults &globalDefaults)
{
    if (!code.isEmpty())
        return QLocale(code);
    // Only a list made entirely of texts counts; anything else is treated as no list at all.
    if (const auto languages = globalDefaults.arrayValue(QStringLiteral("AppleLanguages"));
        languages && !languages->isEmpty()) {
        bool allTexts = true;
        for (const PropertyValue &language : *languages)
            allTexts = allTexts && language.asString().has_value();
        if (allTexts)
            return QLocale(*languages->first().asString());
    }
    return QLocale::system();
}

QLocale currentAppLocale(const UserDefaults &appDefaults, const UserDefaults &globalDefaults)
{
    return appLocale(appDefaults.stringValue(QStringLiteral("appLanguage")).value_or(QString()), globalDefaults);
}

QString joinSentences(const QStringList &sentences, const QLocale &locale)
{
    QStringList kept;
    for (const QString &sentence : sentences) {
        if (!sentence.isEmpty())
            kept.append(sentence);
    }
    const bool closeUp = locale.language() == QLocale::Japanese || locale.language() == QLocale::Chinese;
    return kept.join(closeUp ? QString() : QStringLiteral(" "));
}

} // namespace quillmoss

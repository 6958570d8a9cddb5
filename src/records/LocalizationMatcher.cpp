#include "records/LocalizationMatcher.h"

#include "core/TextCase.h"

#include <QLocale>

namespace quillmoss {

namespace {

// The English names that bundles from before language codes still use for their folders.
struct LegacyName {
    QLatin1StringView name;
    QLatin1StringView code;
};
constexpr LegacyName legacyNames[] = {
    {QLatin1StringView("english"), QLatin1StringView("en")}, {QLatin1StringView("french"), QLatin1StringView("fr")},
    {QLatin1StringView("german"), QLatin1StringView("de")},  {QLatin1StringView("italian"), QLatin1StringView("it")},
    {QLatin1StringView("spanish"), QLatin1StringView("es")}, {QLatin1StringView("japanese"), QLatin1StringView("ja")},
    {QLatin1StringView("dutch"), QLatin1StringView("nl")},
};

// Lower case, "_" as the only separator, legacy names as codes.
QString canonical(const QString &identifier)
{
    QString text = asciiLowercased(identifier);
    text.replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const LegacyName &legacy : legacyNames) {
        if (text == legacy.name)
            return QString(legacy.code);
    }
    return text;
}

bool isLanguageSubtag(QStringView text)
{
    if (text.size() < 2 || text.size() > 3)
        return false;
    for (const QChar character : text) {
        if (character < QLatin1Char('a') || character > QLatin1Char('z'))
            return false;
    }
    return true;
}

// The script QLocale infers (zh_TW is Traditional Han, zh Simplified); the Latin default for
// a code QLocale does not know, so two unknown codes of one language still match.
QLocale::Script scriptOf(const QString &canonicalIdentifier)
{
    // QLocale reads scripts and territories only in their usual letter case (Hant, TW).
    QStringList parts = canonicalIdentifier.split(QLatin1Char('_'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4)
            parts[i][0] = parts[i][0].toUpper();
        else
            parts[i] = parts[i].toUpper();
    }
    const QLocale locale(parts.join(QLatin1Char('_')));
    return locale.language() == QLocale::C ? QLocale::LatinScript : locale.script();
}

QStringList matchesFor(const QStringList &available, const QStringList &canonicalAvailable, const QString &preference)
{
    const QString wanted = canonical(preference);
    const auto pick = [&](const QString &candidate) {
        QStringList found;
        for (qsizetype i = 0; i < available.size(); ++i) {
            if (canonicalAvailable[i] == candidate)
                found.append(available[i]);
        }
        return found;
    };

    if (const QStringList found = pick(wanted); !found.isEmpty())
        return found;
    const auto language = localizationLanguageCode(wanted);
    if (!language)
        return {};
    // A shorter identifier may imply another script: "zh" is Simplified, "zh_TW" Traditional.
    const QLocale::Script script = scriptOf(wanted);
    for (qsizetype cut = wanted.lastIndexOf(QLatin1Char('_')); cut > 0;
         cut = wanted.lastIndexOf(QLatin1Char('_'), cut - 1)) {
        const QString prefix = wanted.left(cut);
        if (scriptOf(prefix) != script)
            continue;
        if (const QStringList found = pick(prefix); !found.isEmpty())
            return found;
    }

    QStringList found;
    for (qsizetype i = 0; i < available.size(); ++i) {
        if (localizationLanguageCode(canonicalAvailable[i]) == language && scriptOf(canonicalAvailable[i]) == script)
            found.append(available[i]);
    }
    return found;
}

} // namespace

std::optional<QString> localizationLanguageCode(const QString &identifier)
{
    const QString text = canonical(identifier);
    const QString first = text.section(QLatin1Char('_'), 0, 0);
    if (!isLanguageSubtag(first))
        return std::nullopt;
    return first;
}

QStringList preferredLocalizations(const QStringList &available, const QStringList &preferences)
{
    QStringList canonicalAvailable;
    canonicalAvailable.reserve(available.size());
    for (const QString &localization : available)
        canonicalAvailable.append(canonical(localization));
    for (const QString &preference : preferences) {
        if (QStringList found = matchesFor(available, canonicalAvailable, preference); !found.isEmpty())
            return found;
    }
    return {};
}

} // namespace quillmoss

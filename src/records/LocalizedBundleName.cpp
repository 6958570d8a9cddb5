#include "records/LocalizedBundleName.h"

#include "platform/PropertyList.h"
#include "platform/PropertyValue.h"
#include "platform/RegularFile.h"
#include "platform/StringsFile.h"
#include "records/AppNameCleaning.h"
#include "records/LocalizationMatcher.h"
#include "records/PassedOver.h"
#include "records/RecordsLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace quillmoss {

namespace {

const QString lprojSuffix = QStringLiteral(".lproj");

std::optional<PropertyValue> readPropertyList(const QString &path)
{
    const auto bytes = readRegularFilePrefix(path, PropertyList::maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    std::optional<PropertyValue> value = PropertyList::read(*bytes);
    if (!value)
        logPassedOver(path, QStringLiteral("not a readable property list"));
    return value;
}

// Language -> table of Info.plist keys; only when every entry is a table.
std::optional<PropertyValue::Dictionary> readLocTable(const QString &resources)
{
    const auto value = readPropertyList(resources + QStringLiteral("/InfoPlist.loctable"));
    const auto tables = value ? value->asDictionary() : std::nullopt;
    if (!tables)
        return std::nullopt;
    for (const PropertyValue &table : *tables) {
        if (table.kind() != PropertyValue::Kind::Dictionary)
            return std::nullopt;
    }
    return tables;
}

// A strings file may also be an XML or binary property list; read as one, it keeps values of
// other kinds, so a display name that is no text is seen as present rather than skipped.
std::optional<PropertyValue::Dictionary> readStringsTable(const QString &path)
{
    const auto bytes = readRegularFilePrefix(path, StringsFile::maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    if (bytes->size() > StringsFile::maxInputBytes) {
        logPassedOver(path, QStringLiteral("larger than %1 bytes").arg(StringsFile::maxInputBytes));
        return std::nullopt;
    }
    if (const auto list = PropertyList::read(*bytes))
        return list->asDictionary();
    const auto strings = StringsFile::read(*bytes);
    if (!strings) {
        qCWarning(lcRecords).noquote() << "passed over" << path << ": neither a strings file nor a property list";
        return std::nullopt;
    }
    PropertyValue::Dictionary table;
    for (auto it = strings->cbegin(); it != strings->cend(); ++it)
        table.insert(it.key(), PropertyValue(it.value()));
    return table;
}

bool sameLanguage(const QString &first, const QString &second)
{
    return localizationLanguageCode(first) == localizationLanguageCode(second);
}

} // namespace

std::optional<QString> localizedBundleName(const QUrl &bundle, const QString &localeIdentifier)
{
    if (!bundle.isLocalFile())
        return std::nullopt;
    QString bundlePath = bundle.toLocalFile();
    while (bundlePath.size() > 1 && bundlePath.endsWith(QLatin1Char('/')))
        bundlePath.chop(1);
    const QString resources = bundlePath + QStringLiteral("/Contents/Resources");
    const QFileInfo resourcesInfo(resources);
    if (!resourcesInfo.isDir() || !resourcesInfo.isReadable())
        return std::nullopt;

    const auto locTable = readLocTable(resources);
    QSet<QString> seen;
    QStringList candidates;
    const auto addCandidate = [&](const QString &localization) {
        if (!seen.contains(localization)) {
            seen.insert(localization);
            candidates.append(localization);
        }
    };
    const QStringList entries =
        QDir(resources).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.endsWith(lprojSuffix) && entry.size() > lprojSuffix.size())
            addCandidate(entry.chopped(lprojSuffix.size()));
    }
    if (locTable) {
        for (auto it = locTable->cbegin(); it != locTable->cend(); ++it)
            addCandidate(it.key());
    }

    const QStringList preferred = preferredLocalizations(candidates, {localeIdentifier});
    if (preferred.isEmpty())
        return std::nullopt;
    const QString &chosen = preferred.first();
    // The matcher may fall back to a neighbouring localization; a name in another language is
    // worse than the scanner's own.
    if (!sameLanguage(chosen, localeIdentifier))
        return std::nullopt;

    std::optional<PropertyValue::Dictionary> strings;
    if (const auto table = locTable ? locTable->constFind(chosen) : PropertyValue::Dictionary::const_iterator();
        locTable && table != locTable->cend())
        strings = table->asDictionary();
    else
        strings = readStringsTable(resources + QLatin1Char('/') + chosen + lprojSuffix
                                   + QStringLiteral("/InfoPlist.strings"));
    if (!strings)
        return std::nullopt;

    // A present display-name key decides, even when its value is unusable.
    auto value = strings->constFind(QStringLiteral("CFBundleDisplayName"));
    if (value == strings->cend())
        value = strings->constFind(QStringLiteral("CFBundleName"));
    const auto text = value != strings->cend() ? value->asString() : std::nullopt;
    if (!text)
        return std::nullopt;
    const QString cleaned = AppScanner::cleanName(*text, QString());
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

} // namespace quillmoss

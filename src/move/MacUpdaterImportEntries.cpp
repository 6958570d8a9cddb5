#include "move/MacUpdaterImport.h"

#include <array>

namespace quillmoss::MacUpdaterImport {

namespace {

const std::array<const char16_t *, 9> identityKeys{
    u"bundleID", u"bundleId", u"bundleIdentifier", u"identifier", u"CFBundleIdentifier",
    u"appPath",  u"path",     u"appName",          u"name"};
const std::array<const char16_t *, 3> folderKeys{u"path", u"folder", u"folderPath"};

constexpr qsizetype longestVersion = 40;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiAlphanumeric(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'.' || c == u'_' || c == u'-';
}

// A trailing "(…)" holding no ")", with the white space around it, as in "2.1 (1503)".
QString withoutTrailingGroup(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (end == 0 || text.at(end - 1) != u')')
        return text;
    // The group starts at the earliest "(" that no ")" separates from the last one.
    qsizetype open = -1;
    for (qsizetype i = end - 2; i >= 0 && text.at(i) != u')'; --i) {
        if (text.at(i) == u'(')
            open = i;
    }
    if (open < 0)
        return text;
    while (open > 0 && text.at(open - 1).isSpace())
        --open;
    return text.left(open);
}

QString trimmedOfComparators(const QString &text)
{
    const auto isComparator = [](QChar c) {
        return c == u'=' || c == u'<' || c == u'>' || c == u'!' || c == u'~' || c == u' ';
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isComparator(text.at(start)))
        ++start;
    while (end > start && isComparator(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

void appendEntries(QList<Entry> &found, const PropertyValue &value, const QDateTime &now);

void appendDictionaryEntries(QList<Entry> &found, const PropertyValue::Dictionary &dictionary, const QDateTime &now)
{
    if (isExpired(dictionary, now))
        return;
    Entry entry;
    for (const char16_t *key : identityKeys) {
        const auto value = dictionary.constFind(QString::fromUtf16(key));
        if (value == dictionary.cend())
            continue;
        if (const auto text = value->asString())
            entry.refs.append(*text);
    }
    if (!entry.refs.isEmpty()) {
        PropertyValue::Dictionary rest = dictionary;
        for (const char16_t *key : identityKeys)
            rest.remove(QString::fromUtf16(key));
        entry.versions = versions(PropertyValue(rest), now);
        found.append(entry);
        return;
    }
    // No identity of its own: a map from app reference to its details.
    for (auto pair = dictionary.cbegin(); pair != dictionary.cend(); ++pair) {
        const auto details = pair->asDictionary();
        if (details && isExpired(*details, now))
            continue;
        found.append({{pair.key()}, versions(*pair, now)});
    }
}

void appendEntries(QList<Entry> &found, const PropertyValue &value, const QDateTime &now)
{
    if (const auto text = value.asString()) {
        found.append({{*text}, {}});
    } else if (const auto array = value.asArray()) {
        for (const PropertyValue &item : *array)
            appendEntries(found, item, now);
    } else if (const auto dictionary = value.asDictionary()) {
        appendDictionaryEntries(found, *dictionary, now);
    }
}

void appendVersions(QStringList &found, const PropertyValue &value, const QDateTime &now)
{
    if (const auto text = value.asString()) {
        if (auto version = cleanedVersion(*text))
            found.append(*version);
    } else if (const auto array = value.asArray()) {
        for (const PropertyValue &item : *array)
            appendVersions(found, item, now);
    } else if (const auto dictionary = value.asDictionary()) {
        if (isExpired(*dictionary, now))
            return;
        for (auto pair = dictionary->cbegin(); pair != dictionary->cend(); ++pair) {
            if (auto version = cleanedVersion(pair.key()))
                found.append(*version);
        }
        for (const PropertyValue &item : *dictionary)
            appendVersions(found, item, now);
    }
}

void appendFolders(QStringList &found, const PropertyValue &value)
{
    if (const auto text = value.asString()) {
        found.append(*text);
    } else if (const auto array = value.asArray()) {
        for (const PropertyValue &item : *array)
            appendFolders(found, item);
    } else if (const auto dictionary = value.asDictionary()) {
        QStringList named;
        for (const char16_t *key : folderKeys) {
            const auto folder = dictionary->constFind(QString::fromUtf16(key));
            if (const auto text = folder == dictionary->cend() ? std::nullopt : folder->asString())
                named.append(*text);
        }
        found.append(named.isEmpty() ? dictionary->keys() : named);
    }
}

} // namespace

QList<Entry> entries(const std::optional<PropertyValue> &value, const QDateTime &now)
{
    QList<Entry> found;
    if (value)
        appendEntries(found, *value, now);
    return found;
}

QStringList versions(const PropertyValue &value, const QDateTime &now)
{
    QStringList found;
    appendVersions(found, value, now);
    return found;
}

QStringList folderPaths(const std::optional<PropertyValue> &value)
{
    QStringList found;
    if (value)
        appendFolders(found, *value);
    return found;
}

bool isExpired(const PropertyValue::Dictionary &dictionary, const QDateTime &now)
{
    for (auto pair = dictionary.cbegin(); pair != dictionary.cend(); ++pair) {
        if (!pair.key().toLower().contains(QStringLiteral("expir")))
            continue;
        if (const auto date = pair->asDate(); date && *date <= now)
            return true;
    }
    return false;
}

std::optional<QString> cleanedVersion(const QString &text)
{
    const QString cleaned = trimmedOfComparators(withoutTrailingGroup(text));
    if (cleaned.contains(u'*') || cleaned.size() > longestVersion || !isVersionText(cleaned))
        return std::nullopt;
    return cleaned;
}

// One pass in place of a regular expression whose nested repetition backtracks exponentially
// on a long run of letters followed by a character it refuses.
bool isVersionText(QStringView text)
{
    if (text.isEmpty() || !isAsciiDigit(text.front()))
        return false;
    bool afterSeparator = false;
    for (const QChar c : text) {
        if (isAsciiAlphanumeric(c)) {
            afterSeparator = false;
        } else if (isSeparator(c) && !afterSeparator) {
            afterSeparator = true;
        } else {
            return false;
        }
    }
    return !afterSeparator;
}

} // namespace quillmoss::MacUpdaterImport

#include "records/AppNameComparison.h"

#include "core/TextCase.h"

#include <QChar>
#include <QList>

#include <algorithm>

namespace quillmoss {

namespace {

QString baseName(const QString &name)
{
    if (lowercased(name).endsWith(QStringLiteral(".app")))
        return lowercased(name.chopped(4));
    return lowercased(name);
}

bool hasNumericCharacter(const QString &text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::ranges::any_of(scalars, [](uint c) { return QChar::isNumber(char32_t(c)); });
}

} // namespace

QStringList numericTokens(const QString &text)
{
    QStringList tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        // Keep the last digit even when every digit is a zero.
        qsizetype first = i;
        while (first < end - 1 && text[first] == u'0')
            ++first;
        tokens.append(text.mid(first, end - first));
        i = end;
    }
    return tokens;
}

QString nameLetters(const QString &name)
{
    QString letters;
    for (const uint scalar : name.toUcs4()) {
        const auto c = char32_t(scalar);
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Number_DecimalDigit || category == QChar::Separator_Space || c == U'\t' || c == U'-'
            || c == U'.' || c == U'_')
            continue;
        letters.append(QStringView(QChar::fromUcs4(c)));
    }
    return letters;
}

bool nameCarriesVersion(const QStringList &nameTokens, const std::optional<QString> &version)
{
    if (!version)
        return false;
    const QStringList versionTokens = numericTokens(version->split(u',', Qt::SkipEmptyParts).value(0));
    if (versionTokens.size() < 2 || nameTokens.size() < 2)
        return false;
    for (qsizetype start = 0; start < nameTokens.size(); ++start) {
        qsizetype matched = 0;
        while (start + matched < nameTokens.size() && matched < versionTokens.size()
               && nameTokens[start + matched] == versionTokens[matched])
            ++matched;
        if (matched >= 2)
            return true;
    }
    return false;
}

bool appNamesAgree(const QString &nameA, const QString &nameB, const std::optional<QString> &versionA,
                   const std::optional<QString> &versionB)
{
    const QStringList tokensA = numericTokens(baseName(nameA));
    const QStringList tokensB = numericTokens(baseName(nameB));
    if (nameCarriesVersion(tokensA, versionA) || nameCarriesVersion(tokensB, versionB))
        return true;
    if (tokensA.isEmpty() || tokensB.isEmpty())
        return false;
    if (tokensA.first() != tokensB.first())
        return false;
    return !(tokensA.size() == 1 && tokensB.size() == 1);
}

bool isNewMajorAppName(const QString &installedName, const QString &foundName,
                       const std::optional<QString> &installedVersion, const std::optional<QString> &offeredVersion)
{
    const QString installed = baseName(installedName);
    const QString found = baseName(foundName);
    if (installed == found)
        return false;
    const QString letters = nameLetters(installed);
    if (letters.isEmpty() || letters != nameLetters(found))
        return false;
    if (!hasNumericCharacter(found))
        return false;
    return !appNamesAgree(installedName, foundName, installedVersion, offeredVersion);
}

} // namespace quillmoss

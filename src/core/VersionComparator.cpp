#include "core/VersionComparator.h"

#include "core/VersionText.h"

#include <QRegularExpression>

#include <cmath>

namespace quillmoss {

const char *orderName(VersionOrder order)
{
    switch (order) {
    case VersionOrder::ascending:
        return "ascending";
    case VersionOrder::same:
        return "same";
    case VersionOrder::descending:
        return "descending";
    }
    return "";
}

namespace VersionComparator {

namespace {

const QRegularExpression &versionPrefix()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(?:build|version|release|rev|r|v)[\s._-]*(?=\d))"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &architectureSuffix()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?<=\d)[\s._-]+(?:universal2?|arm64|aarch64|x86[_-]64|x64|intel|apple[\s_-]?silicon|macos|mac|osx)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &bracketedBuild()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\((?:r|rev|b|build)?\s*(\d+)\)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool isAsciiText(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isSeparator(QStringView character)
{
    return character == u"." || character == u"-" || character == u"_" || character == u" " || character == u","
           || character == u"+";
}

QString cutAtFirst(const QString &text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? text : text.left(at);
}

bool isBlank(const std::optional<QString> &text)
{
    return !text || VersionText::trimmed(*text).isEmpty();
}

bool allCharacters(const QString &text, bool (*test)(QStringView))
{
    if (isAsciiText(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!test(QStringView(text).mid(i, 1)))
                return false;
        }
        return true;
    }
    for (QStringView character : VersionText::characters(text)) {
        if (!test(character))
            return false;
    }
    return true;
}

VersionOrder compareComponent(const Component &a, const Component &b)
{
    if (a.isNumber && b.isNumber) {
        if (a.text.size() != b.text.size())
            return a.text.size() < b.text.size() ? VersionOrder::ascending : VersionOrder::descending;
        const int order = QStringView(a.text).compare(QStringView(b.text));
        return order == 0 ? VersionOrder::same : (order < 0 ? VersionOrder::ascending : VersionOrder::descending);
    }
    if (a.isNumber != b.isNumber)
        return a.isNumber ? VersionOrder::descending : VersionOrder::ascending;
    const int order = VersionText::compareScalars(a.text, b.text);
    return order == 0 ? VersionOrder::same : (order < 0 ? VersionOrder::ascending : VersionOrder::descending);
}

bool isHexDigit(QStringView character)
{
    if (character.size() != 1)
        return false;
    const char16_t c = character[0].unicode();
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))
        return true;
    // Full-width forms of the same digits and letters.
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF41 && c <= 0xFF46);
}

bool isHexLetter(QStringView character)
{
    return isHexDigit(character) && !VersionText::isNumeric(character);
}

// One side of the dash-build rule on normalized texts: a short version like "1.2.3-456"
// written without a separate build carries its build after the last dash. The head of a
// split is digits and dots only, so it is already normalized.
void applyDashBuild(QString &normalizedSelf, std::optional<QString> &buildSelf, const QString &normalizedOther,
                    const std::optional<QString> &buildOther)
{
    if (!isBlank(buildSelf))
        return;
    const auto split = splitDashBuild(normalizedSelf);
    if (!split || splitDashBuild(normalizedOther))
        return;
    normalizedSelf = split->first;
    if (!isBlank(buildOther) && similarDigitShape(split->second, VersionText::trimmed(*buildOther)))
        buildSelf = split->second;
    else
        buildSelf.reset();
}

VersionOrder compareNormalized(QString shortA, std::optional<QString> buildA, QString shortB,
                               std::optional<QString> buildB)
{
    applyDashBuild(shortA, buildA, shortB, buildB);
    applyDashBuild(shortB, buildB, shortA, buildA);
    const VersionOrder order = compareVersions(shortA, shortB);
    if (order == VersionOrder::same && !isBlank(buildA) && !isBlank(buildB))
        return compareVersions(normalized(*buildA), normalized(*buildB));
    return order;
}

} // namespace

QString normalized(const QString &text)
{
    QString result = VersionText::trimmed(text);
    // The patterns are only tried where they can match: the prefix starts with one of its
    // words' first letters and every suffix holds a letter. Most texts skip both.
    const auto startsLikePrefix = [](const QString &t) {
        if (t.isEmpty())
            return false;
        const char16_t first = t.front().toLower().unicode();
        return first == u'b' || first == u'v' || first == u'r' || t.front().unicode() >= 0x80;
    };
    if (startsLikePrefix(result)) {
        const auto prefix = versionPrefix().match(result);
        if (prefix.hasMatch())
            result = result.mid(prefix.capturedEnd());
    }
    result = cutAtFirst(result, u'(');
    result = cutAtFirst(result, u',');
    result = cutAtFirst(result, u'+');
    const auto hasLetter = [](const QString &t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); });
    };
    while (hasLetter(result)) {
        const auto suffix = architectureSuffix().match(result);
        if (!suffix.hasMatch())
            break;
        result = result.left(suffix.capturedStart());
    }
    return VersionText::trimmed(result);
}

std::vector<Component> components(const QString &text)
{
    std::vector<Component> out;
    QString run;
    enum class Kind { none, digit, other } current = Kind::none;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        if (current == Kind::digit) {
            qsizetype zeros = 0;
            while (zeros < run.size() && run[zeros] == u'0')
                ++zeros;
            out.push_back({true, zeros == run.size() ? QStringLiteral("0") : run.mid(zeros)});
        } else {
            out.push_back({false, run});
        }
        run.clear();
    };
    for (QStringView character : VersionText::characters(text)) {
        if (isSeparator(character)) {
            flush();
            current = Kind::none;
            continue;
        }
        const Kind kind = VersionText::isAsciiDigit(character) ? Kind::digit : Kind::other;
        if (current != Kind::none && current != kind)
            flush();
        run.append(character);
        current = kind;
    }
    flush();
    return out;
}

namespace {

VersionOrder orderOf(int comparison)
{
    return comparison == 0 ? VersionOrder::same : (comparison < 0 ? VersionOrder::ascending : VersionOrder::descending);
}

// Walks the components of an ASCII text without building them: in ASCII every code unit is
// one character, so runs are plain slices. Most versions are ASCII, and comparing them is
// the program's hottest text operation.
class AsciiComponents
{
public:
    explicit AsciiComponents(QStringView text)
        : m_text(text)
    {}

    // Answers false at the end; a missing component reads as the number "0".
    bool next(bool &isNumber, QStringView &run)
    {
        while (m_pos < m_text.size() && isSeparatorUnit(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size()) {
            isNumber = true;
            run = u"0";
            return false;
        }
        const qsizetype start = m_pos;
        isNumber = isDigit(m_text[m_pos]);
        while (m_pos < m_text.size() && !isSeparatorUnit(m_text[m_pos]) && isDigit(m_text[m_pos]) == isNumber)
            ++m_pos;
        run = m_text.mid(start, m_pos - start);
        if (isNumber) {
            qsizetype zeros = 0;
            while (zeros + 1 < run.size() && run[zeros] == u'0')
                ++zeros;
            run = run.mid(zeros);
        }
        return true;
    }

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool isSeparatorUnit(QChar c)
    {
        return c == u'.' || c == u'-' || c == u'_' || c == u' ' || c == u',' || c == u'+';
    }
    QStringView m_text;
    qsizetype m_pos = 0;
};

VersionOrder compareAscii(QStringView a, QStringView b)
{
    AsciiComponents left(a);
    AsciiComponents right(b);
    for (;;) {
        bool leftNumber = false;
        bool rightNumber = false;
        QStringView leftRun;
        QStringView rightRun;
        const bool moreLeft = left.next(leftNumber, leftRun);
        const bool moreRight = right.next(rightNumber, rightRun);
        if (!moreLeft && !moreRight)
            return VersionOrder::same;
        if (leftNumber != rightNumber)
            return leftNumber ? VersionOrder::descending : VersionOrder::ascending;
        if (leftNumber && leftRun.size() != rightRun.size())
            return leftRun.size() < rightRun.size() ? VersionOrder::ascending : VersionOrder::descending;
        if (const int order = leftRun.compare(rightRun); order != 0)
            return orderOf(order);
    }
}

} // namespace

VersionOrder compareVersions(const QString &a, const QString &b)
{
    if (isAsciiText(a) && isAsciiText(b))
        return compareAscii(a, b);
    const auto left = components(a);
    const auto right = components(b);
    static const Component zero{true, QStringLiteral("0")};
    const std::size_t count = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < count; ++i) {
        const VersionOrder order =
            compareComponent(i < left.size() ? left[i] : zero, i < right.size() ? right[i] : zero);
        if (order != VersionOrder::same)
            return order;
    }
    return VersionOrder::same;
}

std::optional<std::pair<QString, QString>> splitDashBuild(const QString &normalizedText)
{
    const qsizetype dash = normalizedText.lastIndexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    const QString head = normalizedText.left(dash);
    const QString tail = normalizedText.mid(dash + 1);
    if (!head.contains(u'.') || !allCharacters(head, VersionText::isNumericOrDot))
        return std::nullopt;
    if (tail.isEmpty() || !allCharacters(tail, VersionText::isNumeric))
        return std::nullopt;
    return std::pair{head, tail};
}

bool similarDigitShape(const QString &a, const QString &b)
{
    auto digitsAndDots = [](const QString &text) {
        for (QChar c : text) {
            if (!(c == u'.' || (c >= u'0' && c <= u'9')))
                return false;
        }
        return true;
    };
    if (a.isEmpty() || b.isEmpty() || !digitsAndDots(a) || !digitsAndDots(b))
        return false;
    const QStringList partsA = a.split(u'.', Qt::SkipEmptyParts);
    const QStringList partsB = b.split(u'.', Qt::SkipEmptyParts);
    if (partsA.isEmpty() || partsA.size() != partsB.size())
        return false;
    return std::abs(partsA.first().size() - partsB.first().size()) <= 1;
}

VersionOrder compare(const QString &shortA, const std::optional<QString> &buildA, const QString &shortB,
                     const std::optional<QString> &buildB)
{
    return compareNormalized(normalized(shortA), buildA, normalized(shortB), buildB);
}

bool isNewerVersion(const QString &shortA, const std::optional<QString> &buildA, const QString &shortB,
                    const std::optional<QString> &buildB)
{
    QString nA = normalized(shortA);
    QString nB = normalized(shortB);
    if (nA.isEmpty() || nB.isEmpty())
        return false;
    return compareNormalized(std::move(nA), buildA, std::move(nB), buildB) == VersionOrder::descending;
}

std::optional<QString> commaBuild(const QString &text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QStringList pieces = text.mid(comma + 1).split(u',', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString piece = VersionText::trimmedWhitespace(pieces.first());
    if (piece.isEmpty())
        return std::nullopt;
    return piece;
}

QString numericVersionPrefix(const QString &text)
{
    QString prefix;
    for (QStringView character : VersionText::characters(text)) {
        if (!VersionText::isNumericOrDot(character))
            break;
        prefix.append(character);
    }
    qsizetype begin = 0;
    qsizetype end = prefix.size();
    while (begin < end && prefix[begin] == u'.')
        ++begin;
    while (end > begin && prefix[end - 1] == u'.')
        --end;
    return begin < end ? prefix : text;
}

VersionOrder frameworkCompare(const QString &a, const QString &b)
{
    return compareVersions(VersionText::trimmed(a), VersionText::trimmed(b));
}

std::optional<double> leadingNumber(const QString &text)
{
    const auto parts = components(text);
    if (parts.empty() || !parts.front().isNumber)
        return std::nullopt;
    // Long digit runs saturate to infinity rather than failing.
    bool ok = false;
    const double value = parts.front().text.toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::infinity();
}

bool isComparable(const QString &candidate, const QString &installedShort, const std::optional<QString> &installedBuild)
{
    const auto x = leadingNumber(normalized(candidate));
    if (!x)
        return false;
    for (const QString &installed : {installedShort, installedBuild.value_or(QString())}) {
        const auto y = leadingNumber(normalized(installed));
        if (!y)
            continue;
        const double low = std::min(*x, *y);
        const double high = std::max(*x, *y);
        if (low == 0 || high / low < 10.0)
            return true;
    }
    return false;
}

std::optional<std::pair<QString, std::optional<QString>>>
comparableInstalledVersion(const QString &candidate, const QString &installedShort,
                           const std::optional<QString> &installedBuild, const QString &alternative)
{
    if (isComparable(candidate, installedShort, installedBuild))
        return std::pair{installedShort, installedBuild};
    static const QStringList placeholders = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.0.0"),
                                             QStringLiteral("1"), QStringLiteral("1.0"), QStringLiteral("1.0.0")};
    if (!placeholders.contains(normalized(alternative)) && isComparable(candidate, alternative, std::nullopt))
        return std::pair{alternative, std::optional<QString>()};
    return std::nullopt;
}

bool looksLikeHash(const QString &text)
{
    const QString lowered = VersionText::trimmed(text).toLower();
    const auto characters = VersionText::characters(lowered);
    if (characters.size() < 7 || characters.size() > 40)
        return false;
    bool letter = false;
    bool digit = false;
    for (QStringView character : characters) {
        if (!isHexDigit(character))
            return false;
        letter = letter || isHexLetter(character);
        digit = digit || VersionText::isNumeric(character);
    }
    return letter && digit;
}

std::optional<QString> dotlessDigits(const QString &text)
{
    const QString clean = normalized(text);
    if (!clean.contains(u'.') || !allCharacters(clean, VersionText::isNumericOrDot))
        return std::nullopt;
    return QString(clean).remove(u'.');
}

std::optional<QString> buildAsVersion(const std::optional<QString> &build, const QString &normalizedCandidate)
{
    if (isBlank(build))
        return std::nullopt;
    const QString nB = normalized(*build);
    const auto buildParts = components(nB);
    const auto candidateParts = components(normalizedCandidate);
    if (buildParts.size() != candidateParts.size() || buildParts.size() < 2)
        return std::nullopt;
    const auto &firstB = buildParts.front();
    const auto &firstC = candidateParts.front();
    const auto &lastB = buildParts.back();
    const auto &lastC = candidateParts.back();
    if (!firstB.isNumber || !firstC.isNumber || firstB.text != firstC.text)
        return std::nullopt;
    if (!lastB.isNumber || !lastC.isNumber || lastB.text.size() != lastC.text.size())
        return std::nullopt;
    return nB;
}

bool isNewer(const QString &candidate, const QString &installedShort, const std::optional<QString> &installedBuild)
{
    const QString nX = normalized(candidate);
    const QString nS = normalized(installedShort);
    if (nX.isEmpty() || nS.isEmpty())
        return false;
    const std::optional<QString> trimmedBuild =
        isBlank(installedBuild) ? std::nullopt : std::optional(VersionText::trimmed(*installedBuild));

    if (const auto split = splitDashBuild(nX); split && compareVersions(split->first, nS) == VersionOrder::same) {
        if (trimmedBuild && similarDigitShape(split->second, *trimmedBuild))
            return compareVersions(split->second, *trimmedBuild) == VersionOrder::descending;
        return false;
    }

    if (looksLikeHash(installedShort)) {
        if (trimmedBuild && similarDigitShape(nX, *trimmedBuild))
            return compareVersions(nX, *trimmedBuild) == VersionOrder::descending;
        return false;
    }

    if (const auto dotless = dotlessDigits(installedShort);
        dotless && allCharacters(nX, VersionText::isNumeric)
        && VersionText::characters(*dotless).size() == VersionText::characters(nX).size())
        return VersionText::compareScalars(*dotless, nX) < 0;

    switch (compareVersions(nX, nS)) {
    case VersionOrder::descending: {
        if (const auto nB = buildAsVersion(installedBuild, nX);
            nB && compareVersions(nX, *nB) != VersionOrder::descending)
            return false;
        auto bracket = bracketedBuild().match(installedShort);
        if (!bracket.hasMatch() && installedBuild)
            bracket = bracketedBuild().match(*installedBuild);
        if (bracket.hasMatch())
            return compareVersions(nX, nS + u'.' + bracket.captured(1)) == VersionOrder::descending;
        return true;
    }
    case VersionOrder::same: {
        const auto cb = commaBuild(candidate);
        if (cb && trimmedBuild)
            return similarDigitShape(*cb, *trimmedBuild)
                   && compareVersions(*cb, *trimmedBuild) == VersionOrder::descending;
        return false;
    }
    case VersionOrder::ascending:
        return false;
    }
    return false;
}

} // namespace VersionComparator

std::optional<QString> nonEmptyTrimmed(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = VersionText::trimmed(*text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace quillmoss

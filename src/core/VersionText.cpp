#include "core/VersionText.h"

#include <QChar>
#include <QList>
#include <QTextBoundaryFinder>

namespace quillmoss::VersionText {

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char32_t firstScalar(QStringView character)
{
    if (character.isEmpty())
        return 0;
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

// Spaces and tabs; every such character lies in the basic plane.
bool isWhitespaceOnly(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

std::vector<QStringView> characters(const QString &text)
{
    std::vector<QStringView> out;
    out.reserve(text.size());
    if (isAscii(text)) {
        // CR LF is one character even in ASCII.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                out.push_back(QStringView(text).mid(i, 2));
                ++i;
            } else {
                out.push_back(QStringView(text).mid(i, 1));
            }
        }
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.push_back(QStringView(text).mid(start, end - start));
        start = end;
    }
    return out;
}

bool isAsciiDigit(QStringView character)
{
    return character.size() == 1 && character[0] >= u'0' && character[0] <= u'9';
}

bool isNumeric(QStringView character)
{
    switch (QChar::category(firstScalar(character))) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isNumericOrDot(QStringView character)
{
    return character == u"." || isNumeric(character);
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

QString trimmedWhitespace(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespaceOnly(text[begin]))
        ++begin;
    while (end > begin && isWhitespaceOnly(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

int compareScalars(const QString &a, const QString &b)
{
    if (isAscii(a) && isAscii(b))
        return QStringView(a).compare(QStringView(b)) < 0 ? -1 : (a == b ? 0 : 1);
    const auto left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const auto right = b.normalized(QString::NormalizationForm_C).toUcs4();
    const qsizetype n = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

} // namespace quillmoss::VersionText

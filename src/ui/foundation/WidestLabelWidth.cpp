/*
 * Works out how wide a column must be to hold its translated labels. The overload for plain keys
 * wraps each one in a ColumnLabel without a suffix and passes them to the other, which asks the
 * cache first and uses font metrics only on a miss. The cache holds the rounded text width alone;
 * padding and limits are applied after the lookup, so callers that differ only in those share an
 * entry.
 */
#include "ui/foundation/WidestLabelWidth.h"

#include "records/AppTranslator.h"
#include "ui/foundation/LabelWidthCache.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace quillmoss {

namespace {

// Counts graphemes, not UTF-16 units: "e" followed by a combining accent has size 2 but counts 1,
// so it gets kerning once.
qsizetype characters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString resolved(const AppTranslator &translator, const QString &key)
{
    // Only a null translation falls back to the key; one that is empty but not null is kept.
    const QByteArray source = key.toUtf8();
    const QString text = translator.translate("Quillmoss", source.constData(), nullptr, -1);
    return text.isNull() ? key : text;
}

} // namespace

double widestLabelWidth(LabelWidthCache &cache, const AppTranslator &translator, const QStringList &labels,
                        const QFont &font, bool uppercased, double kerning, double padding, double minimum,
                        double maximum)
{
    QList<ColumnLabel> plain;
    plain.reserve(labels.size());
    for (const QString &label : labels)
        plain.append({label, {}});
    return widestLabelWidth(cache, translator, plain, font, uppercased, kerning, padding, minimum, maximum);
}

double widestLabelWidth(LabelWidthCache &cache, const AppTranslator &translator, const QList<ColumnLabel> &labels,
                        const QFont &font, bool uppercased, double kerning, double padding, double minimum,
                        double maximum)
{
    const QLocale locale = translator.locale();
    QStringList keys;
    // The separator keeps key and suffix apart, so "ab" with "c" and "a" with "bc" don't share an
    // entry.
    for (const ColumnLabel &label : labels)
        keys.append(label.after.isEmpty() ? label.key : label.key + QChar(0x241F) + label.after);
    const QString key = LabelWidthCache::key(locale, font, uppercased, keys);
    std::optional<double> width = cache.width(key);
    if (!width) {
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const ColumnLabel &label : labels) {
            QString text = resolved(translator, label.key) + label.after;
            // Done before measuring, since capitals can be longer: "ß" becomes "SS", two
            // characters to kern.
            if (uppercased)
                text = locale.toUpper(text);
            widest = std::max(widest, metrics.horizontalAdvance(text) + kerning * double(characters(text)));
        }
        width = std::ceil(widest);
        cache.store(key, *width);
    }
    // The maximum is applied last and wins over a larger minimum, a case std::clamp does not
    // allow.
    return std::min(maximum, std::max(minimum, padding + *width));
}

} // namespace quillmoss

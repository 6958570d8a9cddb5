#include "ui/foundation/LabelWidthCache.h"

#include "ui/foundation/FontPostScriptName.h"

namespace quillmoss {

namespace {

// A size as the key spells it: whole sizes with ".0", others in their shortest form.
QString sizeText(double size)
{
    QString text = QLocale::c().toString(size, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QLatin1String(".0");
    return text;
}

// Points are pixels at scale 1; a font given in points keeps its points.
double pointsOf(const QFont &font)
{
    return font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF();
}

} // namespace

std::optional<double> LabelWidthCache::width(const QString &key) const
{
    const auto found = m_widths.constFind(key);
    if (found == m_widths.constEnd())
        return std::nullopt;
    return *found;
}

void LabelWidthCache::store(const QString &key, double width)
{
    m_widths.insert(key, width);
}

QString LabelWidthCache::key(const QLocale &locale, const QFont &font, bool uppercased, const QStringList &labelKeys)
{
    QStringList parts{locale.name(), fontPostScriptName(font) + sizeText(pointsOf(font)),
                      uppercased ? QStringLiteral("true") : QStringLiteral("false")};
    parts.append(labelKeys);
    return parts.join(u'|');
}

} // namespace quillmoss

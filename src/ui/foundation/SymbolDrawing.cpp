/*
 * Redraws a line icon with another stroke width and, on request, as a filled shape with its inner
 * marks cut out. The SVG is parsed into a list of the root's direct children, and each picture is
 * made by writing a selection of them into a new SVG and rendering that. For the filled form the
 * whole icon is written first with an id on each element, so that the renderer can report their
 * bounds, and those bounds decide what is filled and what is cut. The index in the element list
 * ties ids, bounds and selections together.
 */
#include "ui/foundation/SymbolDrawing.h"

#include "ui/foundation/SvgImages.h"

#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>
#include <vector>

namespace quillmoss::SymbolDrawing {

namespace {

// One token inside a drawn element, kept to be written again.
struct Token {
    // Only start tags, end tags and text are stored; compose() relies on this and writes whatever
    // is not a tag as text.
    QXmlStreamReader::TokenType type;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// One element of the icon: a path, circle, line... with whatever it holds.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    std::vector<Token> inside;
};

struct Icon {
    QXmlStreamAttributes root;
    std::vector<Element> elements;
};

// Depth counts the open tags: 1 is the svg root, 2 a drawn element, and anything deeper is stored
// as tokens of the latest drawn element. The result is empty for another root, for broken XML and
// for an icon without elements.
std::optional<Icon> read(const QByteArray &svg)
{
    QXmlStreamReader reader(svg);
    Icon icon;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType type = reader.readNext();
        if (type == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && reader.name() != u"svg")
                return std::nullopt;
            if (depth == 1)
                icon.root = reader.attributes();
            else if (depth == 2)
                icon.elements.push_back({reader.name().toString(), reader.attributes(), {}});
            else
                icon.elements.back().inside.push_back({type, reader.name().toString(), reader.attributes(), {}});
        } else if (type == QXmlStreamReader::EndElement) {
            // Tested before the depth goes down, so the end tag of the drawn element itself, at
            // depth 2, is not stored: compose() closes that element on its own.
            if (depth > 2)
                icon.elements.back().inside.push_back({type, {}, {}, {}});
            --depth;
        } else if (type == QXmlStreamReader::Characters && depth > 2) {
            icon.elements.back().inside.push_back({type, {}, {}, reader.text().toString()});
        }
    }
    // The loop also ends at a parse error, so the error is checked here and a half-read icon is
    // thrown away.
    if (reader.hasError() || icon.elements.empty())
        return std::nullopt;
    return icon;
}

QString idOf(std::size_t index)
{
    return QStringLiteral("qm%1").arg(index);
}

// The icon with only the elements `parts` (index, and whether it is filled), in the stroke
// width asked for; every element carries an id by its index.
QByteArray compose(const Icon &icon, double strokeWidth, const std::vector<std::pair<std::size_t, bool>> &parts)
{
    QByteArray svg;
    QXmlStreamWriter writer(&svg);
    writer.writeStartElement(QStringLiteral("svg"));
    // The reader reports namespace declarations apart from the attributes, so the copied root
    // attributes do not bring this one along.
    writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    for (const QXmlStreamAttribute &attribute : icon.root) {
        // The icon's own width is left out because the wanted one is written below, and an
        // attribute given twice is not well-formed XML.
        if (attribute.qualifiedName() != u"stroke-width")
            writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
    writer.writeAttribute(QStringLiteral("stroke-width"), QString::number(strokeWidth));
    // Filled shapes take the stroke colour of the root, so fill and outline are one ink.
    const QString ink = icon.root.value(QStringLiteral("stroke")).toString();
    for (const auto &[index, filled] : parts) {
        const Element &element = icon.elements.at(index);
        writer.writeStartElement(element.name);
        for (const QXmlStreamAttribute &attribute : element.attributes) {
            const QStringView name = attribute.qualifiedName();
            // The old id gives way to the one made from the index. The old fill is dropped only
            // where a new one is written, so an unfilled element keeps what it had.
            if (name != u"id" && !(filled && name == u"fill"))
                writer.writeAttribute(name.toString(), attribute.value().toString());
        }
        writer.writeAttribute(QStringLiteral("id"), idOf(index));
        if (filled)
            writer.writeAttribute(QStringLiteral("fill"), ink);
        for (const Token &token : element.inside) {
            if (token.type == QXmlStreamReader::StartElement) {
                writer.writeStartElement(token.name);
                writer.writeAttributes(token.attributes);
            } else if (token.type == QXmlStreamReader::EndElement) {
                writer.writeEndElement();
            } else {
                writer.writeCharacters(token.text);
            }
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    return svg;
}

QImage render(const QByteArray &svg, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the icon covers only some of them.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(), QSizeF(pixels)));
    return image;
}

bool holds(const QRectF &outer, const QRectF &inner)
{
    // Dots are lines of no length: compare edges, not QRectF::contains, which refuses them.
    constexpr double slack = 0.01;
    // The slack absorbs rounding: with an outer left edge at 2, an inner one at 1.995 still counts
    // as inside. The area must be strictly smaller, so two elements with equal bounds do not hold
    // each other, and a straight level line, whose area is 0, holds nothing.
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack
           && inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack
           && inner.width() * inner.height() < outer.width() * outer.height();
}

bool isClosedFigure(const Element &element)
{
    if (element.name == u"circle" || element.name == u"ellipse" || element.name == u"rect"
        || element.name == u"polygon")
        return true;
    // Trimmed so that white space after the closing letter does not hide it. An element without
    // this attribute gives an empty string, which does not count as closed.
    const QString data = element.attributes.value(QStringLiteral("d")).toString().trimmed();
    return element.name == u"path" && (data.endsWith(u'z') || data.endsWith(u'Z'));
}

} // namespace

double strokeWidth(SymbolWeight weight)
{
    switch (weight) {
    case SymbolWeight::regular:
        return 1.75;
    case SymbolWeight::medium:
        return 2;
    case SymbolWeight::semibold:
        return 2.25;
    case SymbolWeight::bold:
        return 2.5;
    case SymbolWeight::heavy:
        return 2.75;
    }
    // Reached only by a value outside the enum; it gets the regular width.
    return 1.75;
}

QImage draw(const QByteArray &svg, QSize pixels, SymbolWeight weight, double opacity, bool filled)
{
    const std::optional<Icon> icon = read(svg);
    if (!icon || pixels.isEmpty())
        return {};
    const double width = strokeWidth(weight);
    std::vector<std::pair<std::size_t, bool>> all;
    for (std::size_t i = 0; i < icon->elements.size(); ++i)
        all.emplace_back(i, false);
    // Every element unfilled and with its id: this one SVG serves both as the plain drawing and
    // for measuring the bounds.
    const QByteArray plain = compose(*icon, width, all);
    QSvgRenderer measure(plain);
    if (!measure.isValid())
        return {};
    if (!filled)
        return SvgImages::faded(render(plain, pixels), opacity);

    // An outer shape lies inside no other element; it is filled when it is a closed figure or
    // holds marks (a closed path need not end in Z). The marks inside a filled shape are cut out.
    std::vector<QRectF> bounds;
    for (std::size_t i = 0; i < all.size(); ++i)
        bounds.push_back(measure.boundsOnElement(idOf(i)));
    // True when element i lies within element j; an element is never inside itself.
    const auto inside = [&](std::size_t i, std::size_t j) { return i != j && holds(bounds[j], bounds[i]); };
    std::vector<bool> filledShape(all.size(), false);
    for (std::size_t j = 0; j < all.size(); ++j) {
        bool outer = true;
        bool holdsMarks = false;
        for (std::size_t i = 0; i < all.size(); ++i) {
            outer = outer && !inside(j, i);
            holdsMarks = holdsMarks || inside(i, j);
        }
        // For a circle around a check mark, the circle lies in nothing and is closed, so it is
        // filled; the check mark lies in the circle, so it is not outer. A check mark alone is
        // outer, but neither closed nor holding anything, and stays a line.
        filledShape[j] = outer && (isClosedFigure(icon->elements[j]) || holdsMarks);
    }
    std::vector<std::pair<std::size_t, bool>> shapes;
    std::vector<std::pair<std::size_t, bool>> marks;
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool cut = false;
        for (std::size_t j = 0; j < all.size(); ++j)
            cut = cut || (filledShape[j] && inside(i, j));
        // Marks are drawn unfilled, so what is cut out has the shape of their strokes. Everything
        // else stays visible, including lines outside the filled shapes.
        if (cut)
            marks.emplace_back(i, false);
        else
            shapes.emplace_back(i, filledShape[i]);
    }

    QImage image = render(compose(*icon, width, shapes), pixels);
    if (!marks.empty()) {
        const QImage cutOut = render(compose(*icon, width, marks), pixels);
        QPainter painter(&image);
        // Each pixel keeps its alpha times one minus the alpha of the cut-out, so only the
        // coverage of the marks counts and not their colour. The painter ends with this block,
        // before the image is read again.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.drawImage(0, 0, cutOut);
    }
    // Faded last: marks drawn at half opacity would remove only half of the fill beneath them.
    return SvgImages::faded(image, opacity);
}

} // namespace quillmoss::SymbolDrawing

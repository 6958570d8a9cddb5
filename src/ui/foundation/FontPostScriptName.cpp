/*
 * Resolves a font to its raw face and walks the records of that face's naming table. The first
 * PostScript name that can be decoded ends the walk; if there is none, or it is empty, the name is
 * put together from what QFontInfo reports.
 */
#include "ui/foundation/FontPostScriptName.h"

#include <QFontInfo>
#include <QRawFont>
#include <QtEndian>

#include <optional>

namespace quillmoss {

namespace {

constexpr quint16 postScriptNameId = 6;

quint16 word(const QByteArray &table, qsizetype offset)
{
    return qFromBigEndian<quint16>(table.constData() + offset);
}

// Name 6 of an OpenType naming table: in UTF-16 for the Unicode and Windows platforms, in
// single bytes for the Macintosh one. Every offset is checked against the table's size.
std::optional<QString> nameFromTable(const QByteArray &table)
{
    if (table.size() < 6)
        return std::nullopt;
    const qsizetype count = word(table, 2);
    const qsizetype storage = word(table, 4);
    for (qsizetype record = 0; record < count; ++record) {
        // Records of 12 bytes follow the 6-byte header, so record 2 starts at 30. The count comes
        // from the font and may claim more records than the table holds.
        const qsizetype at = 6 + record * 12;
        if (at + 12 > table.size())
            break;
        const quint16 platform = word(table, at);
        if (word(table, at + 6) != postScriptNameId)
            continue;
        const qsizetype length = word(table, at + 8);
        // String offsets count from the storage area, not from the table's start: storage 30 and
        // offset 8 give 38.
        const qsizetype start = storage + word(table, at + 10);
        if (length == 0 || start + length > table.size())
            continue;
        const QByteArray bytes = table.mid(start, length);
        if (platform == 0 || platform == 3) {
            QString text;
            // Two bytes make one UTF-16 unit, high byte first: 00 41 is "A". An odd last byte is
            // dropped.
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                text.append(QChar(qFromBigEndian<quint16>(bytes.constData() + i)));
            return text;
        }
        if (platform == 1)
            return QString::fromLatin1(bytes);
    }
    return std::nullopt;
}

} // namespace

QString fontPostScriptName(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        if (std::optional<QString> name = nameFromTable(raw.fontTable("name")); name && !name->isEmpty())
            return *name;
    }
    const QFontInfo info(font);
    QString family = info.family();
    QString style = info.styleName();
    family.remove(u' ');
    style.remove(u' ');
    return style.isEmpty() ? family : family + u'-' + style;
}

} // namespace quillmoss

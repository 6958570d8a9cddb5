#pragma once

#include <QFont>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// The widths of label columns measured so far, already rounded up and before padding and
// limits, under keys that name the language, the font, the case and the labels. Entries stay
// for the program's life. Main thread.
class LabelWidthCache
{
public:
    std::optional<double> width(const QString &key) const;
    void store(const QString &key, double width);
    int count() const { return int(m_widths.size()); }

    // "<locale>|<PostScript name><size>|<true or false>|<key>|<key>...": the app locale's
    // name, the font's PostScript name directly followed by its size in points written with a
    // fractional part ("10.0"), whether the labels are upper-cased, and the labels' keys.
    static QString key(const QLocale &locale, const QFont &font, bool uppercased, const QStringList &labelKeys);

private:
    QHash<QString, double> m_widths;
};

} // namespace quillmoss

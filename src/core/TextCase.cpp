#include "core/TextCase.h"

namespace quillmoss {

QString asciiLowercased(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return out;
}

QString lowercased(QStringView text)
{
    // QString::toLower applies Unicode's default mapping; only QLocale::toLower is locale-aware.
    return text.toString().toLower();
}

} // namespace quillmoss

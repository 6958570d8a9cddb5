#include "tools/LeadingVersionNumber.h"

#include "tools/ToolText.h"

#include <QChar>
#include <QString>

namespace quillmoss {

std::optional<qint64> leadingVersionNumber(QStringView version)
{
    QStringView text = trimmedBlanks(version);
    if (text.startsWith(u'v') || text.startsWith(u'V'))
        text = text.sliced(1);

    // The run is taken by the Unicode number property, whole code points at a time, so that
    // digits of other scripts end up in it and make the run unreadable rather than cutting it.
    qsizetype runEnd = 0;
    while (runEnd < text.size()) {
        char32_t character = text.at(runEnd).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(character) && runEnd + 1 < text.size() && text.at(runEnd + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text.at(runEnd), text.at(runEnd + 1));
            width = 2;
        }
        if (!QChar::isNumber(character))
            break;
        runEnd += width;
    }
    const QStringView run = text.first(runEnd);
    if (run.isEmpty())
        return std::nullopt;
    for (const QChar c : run) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = run.toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace quillmoss

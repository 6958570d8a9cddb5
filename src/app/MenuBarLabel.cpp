/*
 * Formats the tray's count and announces only real changes; the text is derived afresh on every
 * read.
 */
#include "app/MenuBarLabel.h"

namespace quillmoss {

QString MenuBarLabel::countText(qint64 count, const QLocale &locale)
{
    if (count < 1)
        return {};
    return locale.toString(count);
}

void MenuBarLabel::setCount(qint64 count)
{
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT textChanged();
}

} // namespace quillmoss

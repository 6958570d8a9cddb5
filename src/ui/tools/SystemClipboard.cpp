/*
 * Replaces the contents of the desktop clipboard with plain text, and does nothing when the
 * application has no clipboard object.
 */
#include "ui/tools/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillmoss {

void SystemClipboard::putText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace quillmoss

/*
 * Chooses the font of the toast's message and measures a message in it, for comparison with the
 * one-line limit.
 */
#include "ui/pages/ToastMessageLine.h"

#include "ui/foundation/Typography.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace quillmoss {

QFont toastMessageFont(double logicalDpi)
{
    const QFont archivo = Typography::font(Typography::ArchivoMedium, 13.5, QFont::Medium, 0, logicalDpi);
    // QFontInfo names the family really matched; another name means Archivo was substituted.
    if (QFontInfo(archivo).family() == archivo.family())
        return archivo;
    return Typography::font(Typography::System, 13.5, QFont::Medium, 0, logicalDpi);
}

double toastMessageWidth(const QString &message, double logicalDpi)
{
    return QFontMetricsF(toastMessageFont(logicalDpi)).horizontalAdvance(message);
}

} // namespace quillmoss

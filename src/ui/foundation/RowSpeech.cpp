#include "RowSpeech.h"

namespace quillmoss {

QString RowSpeech::spoken(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        // A part may itself run over lines (a wrapped message); a screen reader takes it as one.
        const QString simple = part.simplified();
        if (!simple.isEmpty())
            kept.append(simple);
    }
    return kept.join(QStringLiteral(", "));
}

QString RowSpeech::versionChange(const QString &from, const QString &to)
{
    const QString old = from.trimmed();
    const QString offered = to.trimmed();
    if (old.isEmpty() || old == offered)
        return offered;
    if (offered.isEmpty())
        return old;
    return old + QStringLiteral(" → ") + offered;
}

} // namespace quillmoss

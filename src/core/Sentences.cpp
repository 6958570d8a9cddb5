#include "core/Sentences.h"

namespace quillmoss {

QString joinSentences(const QStringList &sentences, const QLocale &locale)
{
    QStringList kept;
    for (const QString &sentence : sentences) {
        if (!sentence.isEmpty())
            kept.append(sentence);
    }
    const bool closeUp = locale.language() == QLocale::Japanese || locale.language() == QLocale::Chinese;
    return kept.join(closeUp ? QString() : QStringLiteral(" "));
}

} // namespace quillmoss

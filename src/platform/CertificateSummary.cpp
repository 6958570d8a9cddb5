#include "platform/CertificateSummary.h"

namespace quillmoss {

QString trimmedSpacesAndTabs(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

std::optional<QString> signerNameFromSummary(const QString &summary)
{
    QStringView kept(summary);
    if (const qsizetype colon = kept.indexOf(u": "); colon >= 0)
        kept = kept.mid(colon + 2);
    if (const qsizetype open = kept.lastIndexOf(u" ("); open >= 0 && kept.endsWith(u')'))
        kept = kept.left(open);
    QString name = trimmedSpacesAndTabs(kept);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace quillmoss

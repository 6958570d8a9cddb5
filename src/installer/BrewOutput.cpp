#include "installer/BrewOutput.h"

#include "core/TextCase.h"

namespace quillmoss {

void BrewOutput::add(const QString &line)
{
    if (m_kept.size() < keptLines) {
        m_kept.append(line);
        return;
    }
    m_truncated = true;
    m_last.push_back(line);
    if (qsizetype(m_last.size()) > lastLines)
        m_last.pop_front();
}

QString BrewOutput::text() const
{
    QString joined = m_kept.join(u'\n');
    if (m_truncated)
        joined += QStringLiteral("\n[Homebrew output truncated]");
    return joined;
}

QStringList BrewOutput::linesAfterCut() const
{
    return QStringList(m_last.begin(), m_last.end());
}

bool BrewOutput::announcesInstalling(const QString &line)
{
    const QString lowered = lowercased(line);
    for (const char16_t *word :
         {u"installing", u"backing", u"removing", u"pouring", u"linking", u"staging", u"moving"}) {
        if (lowered.contains(QString::fromUtf16(word)))
            return true;
    }
    return false;
}

} // namespace quillmoss

#include "ui/foundation/ChangedVersionPresenter.h"

#include "records/VersionDisplay.h"

namespace quillmoss {

namespace {

// A part as styled text that shows it character for character: markup escaped, and spaces
// kept, which styled text would otherwise fold into one.
QString literal(const QString &part)
{
    return part.toHtmlEscaped().replace(u' ', QLatin1String("&nbsp;"));
}

} // namespace

void ChangedVersionPresenter::setInstalled(const QString &installed)
{
    if (installed == m_installed)
        return;
    m_installed = installed;
    Q_EMIT changed();
}

void ChangedVersionPresenter::setOffered(const QString &offered)
{
    if (offered == m_offered)
        return;
    m_offered = offered;
    Q_EMIT changed();
}

void ChangedVersionPresenter::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    Q_EMIT changed();
}

QString ChangedVersionPresenter::styledText() const
{
    const VersionChange split = splitVersionChange(m_installed, m_offered);
    QString text = literal(split.unchanged);
    if (!split.changed.isEmpty())
        text +=
            QStringLiteral("<font color=\"%1\">%2</font>").arg(m_accent.name(QColor::HexArgb), literal(split.changed));
    return text;
}

QString ChangedVersionPresenter::unchangedPart() const
{
    return splitVersionChange(m_installed, m_offered).unchanged;
}

QString ChangedVersionPresenter::changedPart() const
{
    return splitVersionChange(m_installed, m_offered).changed;
}

} // namespace quillmoss

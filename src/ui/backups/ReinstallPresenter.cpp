/*
 * Holds the texts and the one choice of the sheet that confirms a reinstall. Request and context
 * are fixed at construction, so only the data choice, and the warning that depends on it, can
 * change while the sheet shows. Confirming and cancelling share one flag: whichever comes first
 * ends the sheet, and `finished` goes out at most once.
 */
#include "ui/backups/ReinstallPresenter.h"

#include "core/VersionComparator.h"
#include "records/AppLanguage.h"
#include "records/KeptVersionLabel.h"
#include "records/RelativeDayTimeText.h"

namespace quillmoss {

// The data choice starts on when the request had data. It reads m_request, because the parameter
// has already been moved from; this relies on m_request being declared before m_withData.
ReinstallPresenter::ReinstallPresenter(Request request, Context context, Reinstall reinstall, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_context(std::move(context))
    , m_reinstall(std::move(reinstall))
    , m_withData(m_request.hasData)
{}

QString ReinstallPresenter::versionText() const
{
    return VersionComparator::numericVersionPrefix(splitVersionAndBuild(m_request.backup.version).first);
}

QString ReinstallPresenter::title() const
{
    return localizedInAppLanguage("Reinstall %1 %2?").arg(m_request.name, versionText());
}

QString ReinstallPresenter::explanation() const
{
    return localizedInAppLanguage(
        "Quillmoss puts the copy it kept back in Applications. It’s checked the same way as an update.");
}

bool ReinstallPresenter::showsCheckbox() const
{
    // checkboxLabel() and alert() read latestData only after this check has passed.
    return m_request.hasData && m_context.latestData.has_value();
}

QString ReinstallPresenter::checkboxLabel() const
{
    if (!showsCheckbox())
        return {};
    return localizedInAppLanguage("Also restore its settings and data from %1")
        .arg(relativeDayTimeText(m_context.latestData->manifest.date.toDateTime(), m_context.now, m_context.locale,
                                 m_context.zone));
}

void ReinstallPresenter::setReinstallWithData(bool on)
{
    if (m_withData == on)
        return;
    // Stored before the signal, so a binding that reads alert() again sees the new choice.
    m_withData = on;
    Q_EMIT reinstallWithDataChanged();
}

QString ReinstallPresenter::alert() const
{
    if (!showsCheckbox() || !m_withData)
        return {};
    const QString &dataVersion = m_context.latestData->manifest.version;
    // The full version strings are compared, so a different build alone is enough to warn.
    if (dataVersion == m_request.backup.version)
        return {};
    return localizedInAppLanguage("This data was saved with %1. Data from another version may not open in %2.")
        .arg(VersionComparator::numericVersionPrefix(dataVersion), versionText());
}

QString ReinstallPresenter::noDataText() const
{
    return showsCheckbox() ? QString() : localizedInAppLanguage("No data was kept for it, so it starts fresh.");
}

void ReinstallPresenter::confirm()
{
    if (m_done)
        return;
    // Set before the callback runs, so a second click or a call back into the sheet cannot start
    // another reinstall.
    m_done = true;
    // The model looks for the newest data backup itself, so data gone since the request is
    // its to notice.
    if (m_reinstall)
        m_reinstall(m_request.backup, m_request.name, m_request.hasData && m_withData);
    Q_EMIT finished();
}

void ReinstallPresenter::cancel()
{
    if (m_done)
        return;
    m_done = true;
    Q_EMIT finished();
}

} // namespace quillmoss

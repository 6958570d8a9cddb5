/*
 * Reads and writes the stored marks that decide whether the first-run flow shows. Nothing is
 * cached, so every question goes to the defaults.
 */
#include "OnboardingState.h"

#include "platform/UserDefaults.h"

namespace quillmoss {

namespace {

const QString completedKey = QStringLiteral("hasCompletedOnboarding");
const QString versionKey = QStringLiteral("completedOnboardingVersion");
const QString acknowledgedKey = QStringLiteral("appManagementAcknowledged");
const QString whatsNewKey = QStringLiteral("whatsNewSeenVersion");

// A missing version counts as 0, which is not a finished flow.
bool finishedAFlow(const UserDefaults &defaults)
{
    return defaults.integerValue(versionKey).value_or(0) > 0 || defaults.boolValue(completedKey).value_or(false);
}

} // namespace

OnboardingState::OnboardingState(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{}

bool OnboardingState::showsOnboarding() const
{
    return !finishedAFlow(m_defaults);
}

void OnboardingState::migrateKeys(UserDefaults &defaults)
{
    if (!finishedAFlow(defaults))
        return;
    defaults.setBool(completedKey, true);
    defaults.setBool(acknowledgedKey, true);
}

void OnboardingState::finish()
{
    // Read before the marks are written, since afterwards it would be false every time. Finishing
    // again thus runs the pass again but emits nothing.
    const bool wasShowing = showsOnboarding();
    m_defaults.setBool(completedKey, true);
    m_defaults.setInteger(versionKey, 1);
    m_defaults.setString(whatsNewKey, QString::fromLatin1(whatsNewEdition));
    if (m_autoUpdatePass)
        m_autoUpdatePass();
    if (wasShowing)
        Q_EMIT showsOnboardingChanged();
}

void OnboardingState::setPageServices(PageServices services)
{
    // Built in place because a struct of references cannot be assigned.
    m_pageServices.emplace(services);
    Q_EMIT pageServicesChanged();
}

} // namespace quillmoss

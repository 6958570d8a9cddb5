#include "model/QuillmossModel.h"

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "model/CheckStatusText.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "scan/SystemSettingsLinks.h"

#include <QTimeZone>

namespace quillmoss {

namespace {

// Either mark of a finished first-run flow counts: older flows wrote only the version.
bool hasCompletedOnboarding(const UserDefaults &defaults)
{
    return defaults.boolValue(QStringLiteral("hasCompletedOnboarding")).value_or(false)
           || defaults.integerValue(QStringLiteral("completedOnboardingVersion")).value_or(0) > 0;
}

} // namespace

QString QuillmossModel::lastCheckText() const
{
    return checkStatusText(m_lastScan, m_clock.now(), appLocale(), QTimeZone::systemTimeZone());
}

int QuillmossModel::failedCheckCount() const
{
    return static_cast<int>(checkFailedIDs().size());
}

void QuillmossModel::requestPermissionRecovery()
{
    setPermissionRecoveryRequested(true);
    // During the first-run flow its own App Management step explains the permission; System
    // Settings opening over it would only get in the way.
    if (hasCompletedOnboarding(m_defaults)) {
        TaskHandle::start(
            [opener = &m_urlOpener](CancelToken) -> QCoro::Task<void> { co_await openAppManagementSettings(*opener); });
    }
    showSheet();
}

void QuillmossModel::showSheet()
{
    Q_EMIT sheetRequested();
}

} // namespace quillmoss

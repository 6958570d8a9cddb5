/*
 * Turns the direct installer's probe into the backup store's verdict: a failed probe means
 * blocked, true lets the helper retry, and false leaves the refusal standing.
 */
#include "app/InstallerAppManagementCheck.h"

#include "download/SparkleInstallChecks.h"

#include <QUrl>

namespace quillmoss {

AppManagementCheck::Verdict InstallerAppManagementCheck::check(const SystemError &error, const QString &app) const
{
    const Result<bool, SparkleInstall::Failure> helperMayPass =
        SparkleInstall::checkAppManagement(error, QUrl::fromLocalFile(app));
    if (!helperMayPass)
        return Verdict::blocked;
    return helperMayPass.value() ? Verdict::helperMayRetry : Verdict::refusalStands;
}

} // namespace quillmoss

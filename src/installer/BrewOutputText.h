#pragma once

#include "core/Result.h"
#include "download/InstallError.h"

#include <QString>

namespace quillmoss {
class AskpassSession;
}

// What brew's output (and the text of a failure) says, read the same way wherever a brew run
// or an install's failure is judged.
namespace quillmoss::BrewOutputText {

// Whether brew's output (with sudo's inside it) asks for a password.
bool needsPassword(const QString &output);
// Whether a text is macOS refusing the change for lack of App Management permission.
bool isAppManagementDenial(const QString &output);
// Whether brew stopped because the download was not what its cask records: another checksum,
// or a download that the server refused or no longer has (404, 403, 410).
bool isDownloadProblem(const QString &output);
// Whether brew's record points to an installed copy that is gone.
bool isMissingCopy(const QString &output);
// What the user reads when brew failed to update the cask `token`, in the app language: the
// known causes in words of our own, else brew's first "Error:" line as it is.
QString brewFailureText(const QString &output, const QString &token);
// After a brew run whose output shows sudo at work: what became of the password that the
// run's session gave, as an error when it was cancelled, refused or not an administrator's.
Result<void, InstallError> checkPasswordOutcome(const QString &output, AskpassSession &session);

} // namespace quillmoss::BrewOutputText

#include "installer/BrewOutputText.h"

#include "core/TextCase.h"
#include "installer/AskpassSession.h"

#include <QCoreApplication>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace quillmoss::BrewOutputText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> phrases)
{
    for (const char16_t *phrase : phrases) {
        if (text.contains(QString::fromUtf16(phrase)))
            return true;
    }
    return false;
}

bool hasChecksumMismatch(const QString &lowered)
{
    return lowered.contains(u"different checksum") || lowered.contains(u"sha256 mismatch");
}

// brew's first "Error:" line, as brew wrote it.
std::optional<QString> firstErrorLine(const QString &output)
{
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(u"Error:"))
            continue;
        QString text = line;
        text.remove(QStringLiteral(" Here's the output:"));
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
            ++start;
        while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
            --end;
        return text.mid(start, end - start);
    }
    return std::nullopt;
}

} // namespace

bool needsPassword(const QString &output)
{
    // sudo's own path is matched as written; everything else in any letter case.
    if (output.contains(u"/usr/bin/sudo"))
        return true;
    const QString lowered = lowercased(output);
    if (containsAny(lowered, {u"password is required", u"administrator password", u"sudo: a terminal is required"}))
        return true;
    return lowered.contains(u"sudo") && lowered.contains(u"password");
}

bool isAppManagementDenial(const QString &output)
{
    return containsAny(lowercased(output), {u"app management", u"macos prevented", u"not authorized to replace",
                                            u"operation not permitted", u"permission denied", u"not permitted",
                                            u"not authorized", u"failed to modify", u"cannot modify", u"can't modify",
                                            u"could not modify", u"couldn't modify", u"cannot be modified",
                                            u"can't be modified", u"could not be modified", u"couldn't be modified"});
}

bool isDownloadProblem(const QString &output)
{
    const QString lowered = lowercased(output);
    if (hasChecksumMismatch(lowered))
        return true;
    if (!lowered.contains(u"download failed"))
        return false;
    for (const char16_t *status : {u"404", u"403", u"410"}) {
        if (lowered.contains(QStringLiteral("returned error: ") + QString::fromUtf16(status)))
            return true;
    }
    return false;
}

bool isMissingCopy(const QString &output)
{
    const QString lowered = lowercased(output);
    return lowered.contains(u"source") && lowered.contains(u"is not there");
}

QString brewFailureText(const QString &output, const QString &token)
{
    if (needsPassword(output))
        return tr("%1 needs your admin password. Try again, and enter it when macOS asks.").arg(token);
    if (isAppManagementDenial(output))
        return tr("macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try "
                  "again.");
    if (isMissingCopy(output))
        return tr("Homebrew's record of %1 points to a copy that no longer exists, and reinstalling over it didn't "
                  "work. Run `brew uninstall --cask --force %1` in Terminal, then try again.")
            .arg(token);
    if (hasChecksumMismatch(lowercased(output)))
        return tr("The developer's download no longer matches Homebrew's record of it, so Homebrew stopped for "
                  "safety. It works again once Homebrew updates its record, usually within a day or two.");
    if (output.contains(u"No available formula or cask") || output.contains(u"no available cask"))
        return tr("Homebrew no longer has a cask called %1.").arg(token);
    if (std::optional<QString> line = firstErrorLine(output))
        return *line;
    return tr("Homebrew couldn’t update %1. Try again, or report it if it keeps happening.").arg(token);
}

Result<void, InstallError> checkPasswordOutcome(const QString &output, AskpassSession &session)
{
    if (!needsPassword(output) && !lowercased(output).contains(u"sudo:"))
        return {};
    const AskpassBook book = session.book();
    const std::optional<AskpassBook::Verdict> verdict = book.verdict(output);
    if (!verdict)
        return {};
    switch (*verdict) {
    case AskpassBook::Verdict::cancelled:
        return fail(InstallError(InstallError::Case::passwordCancelled));
    case AskpassBook::Verdict::refused:
        session.markRefused();
        return fail(InstallError(InstallError::Case::passwordRefused));
    case AskpassBook::Verdict::notAdministrator:
        return fail(InstallError(InstallError::Case::notAdministrator));
    }
    return {};
}

} // namespace quillmoss::BrewOutputText

#include "download/SparkleInstallChecks.h"

#include "core/VersionComparator.h"
#include "platform/CodeRequirement.h"
#include "platform/PropertyList.h"
#include "platform/SigningFacts.h"
#include "platform/StaticCode.h"
#include "platform/SystemFacts.h"
#include "records/BundleAccess.h"
#include "records/BundleFacts.h"

#include <cerrno>

namespace quillmoss::SparkleInstall {

namespace {

std::optional<QString> minimumSystemVersion(const QUrl &bundle)
{
    const std::optional<PropertyValue> info =
        PropertyList::readFile(bundle.toLocalFile() + QStringLiteral("/Contents/Info.plist"));
    const auto dictionary = info ? info->asDictionary() : std::nullopt;
    if (!dictionary)
        return std::nullopt;
    const auto found = dictionary->constFind(QStringLiteral("LSMinimumSystemVersion"));
    return found == dictionary->cend() ? std::nullopt : found->asString();
}

QString macOSVersionText(const SystemFacts &facts)
{
    const MacOSVersion version = facts.macOSVersion();
    return QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch);
}

bool satisfies(const StaticCode &code, const QString &requirementText, quint32 flags, const Deadline &deadline)
{
    const std::optional<CodeRequirement> requirement = CodeRequirement::parse(requirementText);
    return requirement && code.checkValidity(flags, &*requirement, deadline) == CodeSignStatus::valid;
}

bool isLettersAndDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isLetterOrNumber())
            return false;
    }
    return true;
}

Failure teamMismatchOf(const QUrl &newBundle)
{
    return Failure::teamMismatch(
        SigningFacts::developerLabel(SigningFacts::signerName(newBundle), SigningFacts::teamIdentifier(newBundle)));
}

} // namespace

Result<void, Failure> checkSystemRequirements(const QUrl &bundle, const SystemFacts &facts)
{
    if (const std::optional<QString> minimum = minimumSystemVersion(bundle)) {
        // Compared as it is shown: "v15.4 arm64" is 15.4, which the raw text would not order
        // above 14.6 at all.
        const QString cleaned = VersionComparator::normalized(*minimum);
        const QString shown = cleaned.isEmpty() ? *minimum : cleaned;
        if (VersionComparator::frameworkCompare(shown, macOSVersionText(facts)) == VersionOrder::descending)
            return fail(Failure::needsNewerMacOS(shown));
    }
    if (!facts.isAppleSilicon() && AppScanner::runsOnlyOnAppleSilicon(bundle))
        return fail(Failure(Failure::Case::needsAppleSilicon));
    return {};
}

Result<StaticCode, Failure> checkSeal(const QUrl &bundle, const Deadline &deadline)
{
    std::optional<StaticCode> code = bundle.isLocalFile() ? StaticCode::create(bundle.toLocalFile()) : std::nullopt;
    if (!code)
        return fail(Failure(Failure::Case::badSignature));
    if (const CodeSignStatus status = code->checkValidity(CodeSignFlags::checkAllArchitectures, nullptr, deadline);
        status != CodeSignStatus::valid) {
        return fail(
            Failure(status == CodeSignStatus::notSigned ? Failure::Case::unsigned_ : Failure::Case::badSignature));
    }
    return std::move(*code);
}

Result<void, Failure> checkSignature(const QUrl &installed, const QUrl &newBundle, const Deadline &deadline)
{
    const Result<StaticCode, Failure> code = checkSeal(newBundle, deadline);
    if (!code)
        return fail(code.error());

    const std::optional<QString> installedTeam = teamIdentifier(installed);
    if (!installedTeam) {
        // Without a team only Apple's own code vouches for the installed copy; anything else
        // leaves nothing to hold the update to.
        const std::optional<StaticCode> installedCode =
            installed.isLocalFile() ? StaticCode::create(installed.toLocalFile()) : std::nullopt;
        if (!installedCode
            || !satisfies(*installedCode, QStringLiteral("anchor apple"), CodeSignFlags::doNotValidateResources,
                          deadline))
            return fail(Failure(Failure::Case::noDeveloperSignature));
        if (satisfies(*code, QStringLiteral("anchor apple"), CodeSignFlags::checkAllArchitectures, deadline))
            return {};
        return fail(teamMismatchOf(newBundle));
    }

    if (teamIdentifier(newBundle) == installedTeam) {
        if (satisfiesTeamRequirement(*code, *installedTeam, deadline))
            return {};
        return fail(Failure::teamMismatch(std::nullopt));
    }
    return fail(teamMismatchOf(newBundle));
}

std::optional<QString> teamIdentifier(const QUrl &bundle)
{
    return SigningFacts::teamIdentifier(bundle);
}

bool satisfiesTeamRequirement(const StaticCode &code, const QString &team, const Deadline &deadline)
{
    if (!isLettersAndDigits(team))
        return false;
    const QString requirement =
        QStringLiteral("anchor apple generic and certificate leaf[subject.OU] = \"%1\"").arg(team);
    return satisfies(code, requirement, CodeSignFlags::checkAllArchitectures, deadline);
}

Result<bool, Failure> checkAppManagement(const SystemError &error, const QUrl &folder)
{
    switch (probeBundleAccess(folder)) {
    case BundleAccess::blockedByAppManagement:
        return fail(Failure(Failure::Case::blockedByAppManagement));
    case BundleAccess::ownedByAnother:
        return true;
    case BundleAccess::writable:
    case BundleAccess::unknown:
        break;
    }
    const QList<int> codes = posixCodes(error);
    return codes.contains(EPERM) || codes.contains(EACCES);
}

QList<int> posixCodes(const SystemError &error)
{
    QList<int> codes;
    for (const SystemError *level = &error; level; level = level->underlying.get()) {
        if (level->domain == SystemError::Domain::posix)
            codes.append(level->code);
    }
    return codes;
}

} // namespace quillmoss::SparkleInstall

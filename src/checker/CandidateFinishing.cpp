#include "checker/UpdateChecker.h"

#include "core/Async.h"
#include "core/Regex.h"
#include "core/VersionComparator.h"
#include "platform/CodeRequirement.h"
#include "platform/SigningFacts.h"
#include "platform/StaticCode.h"

namespace quillmoss {

namespace {

// A pre-release word between non-letters, or a digit run with an "a"/"b" infix ("1.2b3"),
// in the normalised, lower-cased version. "1.0-devel" and "2024.1a" are releases.
bool isPrereleaseVersion(const QString &version)
{
    static const QRegularExpression pattern =
        compileRegex(QStringLiteral("(?:^|[^a-z])(alpha|beta|rc|preview|pre|dev|nightly|canary)(?:[^a-z]|$)"
                                    "|(?:^|[^0-9a-z])[\\d.]*\\d(a|b)\\d+(?:[^0-9a-z]|$)"));
    return pattern.match(VersionComparator::normalized(version).toLower()).hasMatch();
}

// Signed by a developer team, or Apple's own code. Everything else — unsigned, ad-hoc,
// unreadable or tampered — fails closed: we will not install over it automatically.
bool hasDeveloperSignature(const QUrl &bundle)
{
    if (SigningFacts::teamIdentifier(bundle))
        return true;
    if (!bundle.isLocalFile())
        return false;
    const std::optional<StaticCode> code = StaticCode::create(bundle.toLocalFile());
    static const std::optional<CodeRequirement> apple = CodeRequirement::parse(QStringLiteral("anchor apple"));
    if (!code || !apple)
        return false;
    return code->checkValidity(CodeSignFlags::doNotValidateResources, &*apple) == CodeSignStatus::valid;
}

} // namespace

QCoro::Task<AppRecord> UpdateChecker::finishCandidate(InstalledApp app, AvailableUpdate candidate) const
{
    AppRecord record;
    if (candidate.via != UpdateSource::macAppStore) {
        // Casks carry whatever the vendor tagged last; someone on a release gets no beta
        // unless they asked for betas.
        if (candidate.via == UpdateSource::homebrew && isPrereleaseVersion(candidate.shortVersion)
            && !isPrereleaseVersion(app.shortVersion)) {
            if (!includeBetas) {
                record.app = std::move(app);
                co_return record;
            }
            candidate.prerelease = true;
        }
        if (!candidate.manualReason) {
            // Reading the seal touches the bundle's files: keep it off the main thread. The
            // work captures by reference (see core/Async.h).
            const bool signedByDeveloper = co_await runOffMain([&app] { return hasDeveloperSignature(app.path); });
            if (!signedByDeveloper) {
                candidate = candidate.asManual(ManualReason::noDeveloperSignature, candidate.manualLink());
                record.unsignedDownload = true;
            }
        }
    }

    if (!candidate.downloadSize) {
        if (candidate.downloadURL && metadataSession)
            candidate.downloadSize = co_await fetchDownloadSize(candidate.downloadURL, *metadataSession);
        if (!candidate.downloadSize && !app.sizeOnDisk)
            app.sizeOnDisk = co_await runOffMain([&app] { return measureSizeOnDisk(app.path); });
    }

    record.app = std::move(app);
    record.update = std::move(candidate);
    co_return record;
}

} // namespace quillmoss

/*
 * Builds failure values and turns them into the sentence a user reads. The named constructors set
 * the case together with the fields that its wording or a later step needs, while a plain
 * Failure(kind) leaves those fields at their defaults. Two switches read `kind`, one to sort
 * failures and one to word them, so a new case has to be considered in both. The sentence is built
 * at each call and not stored, so the value carries only facts.
 */
#include "download/SparkleInstallFailure.h"

#include "records/AppLocale.h"

#include <QCoreApplication>

namespace quillmoss::SparkleInstall {

namespace {

// The context "Quillmoss" must match the one in the translation files. Qt hands back the source
// text when it finds no translation, so an untranslated sentence still appears, in English.
QString tr(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

// Several cases share `text`, so it means something only together with `kind`: a version for
// needsNewerMacOS, an app name for differentApp, a path or name for notWritable.
Failure withText(Failure::Case kind, QString text)
{
    Failure failure(kind);
    failure.text = std::move(text);
    return failure;
}

} // namespace

Failure::Failure(Case kind)
    : kind(kind)
{}

Failure Failure::unpackFailed(QString detail)
{
    return withText(Case::unpackFailed, std::move(detail));
}

Failure Failure::installFailed(QString detail)
{
    return withText(Case::installFailed, std::move(detail));
}

// nullopt and an empty string are not the same here: nullopt selects the sentence that names
// nobody, while an empty string would be put into the other sentence as it is.
Failure Failure::teamMismatch(std::optional<QString> signer)
{
    Failure failure(Case::teamMismatch);
    failure.signer = std::move(signer);
    return failure;
}

Failure Failure::notWritable(QString pathOrName)
{
    return withText(Case::notWritable, std::move(pathOrName));
}

Failure Failure::httpStatus(int status)
{
    Failure failure(Case::httpStatus);
    failure.status = status;
    return failure;
}

Failure Failure::appStillRunning(QString appName)
{
    return withText(Case::appStillRunning, std::move(appName));
}

Failure Failure::needsNewerMacOS(QString minimumVersion)
{
    return withText(Case::needsNewerMacOS, std::move(minimumVersion));
}

Failure Failure::differentApp(QString name)
{
    return withText(Case::differentApp, std::move(name));
}

// The sentence for this case does not show the name, but the name still counts when two failures
// are compared, as equality covers every field.
Failure Failure::renamedApp(QString name)
{
    return withText(Case::renamedApp, std::move(name));
}

// The location is meant for code and not for the user: the install of a new app reads it back from
// this failure to go on with the package.
Failure Failure::packageInImage(QUrl package)
{
    Failure failure(Case::packageInImage);
    failure.package = std::move(package);
    return failure;
}

// The sentence names none of the three, so they reach only code that reads the fields.
Failure Failure::packageFromOtherTeam(QString developer, QString packageTeam, QString appTeam)
{
    Failure failure(Case::packageFromOtherTeam);
    failure.developer = std::move(developer);
    failure.packageTeam = std::move(packageTeam);
    failure.appTeam = std::move(appTeam);
    return failure;
}

Failure Failure::newMajorApp(QString name)
{
    return withText(Case::newMajorApp, std::move(name));
}

Failure Failure::otherAppInDownload(QString name, bool homebrew)
{
    Failure failure = withText(Case::otherAppInDownload, std::move(name));
    failure.homebrew = homebrew;
    return failure;
}

bool Failure::isIdentityOrSignatureFailure() const
{
    switch (kind) {
    case Case::teamMismatch:
    case Case::differentApp:
    case Case::renamedApp:
    case Case::packageFromOtherTeam:
    case Case::otherAppInDownload:
    case Case::badSignature:
    case Case::missingSignature:
    case Case::unsigned_:
    case Case::noDeveloperSignature:
        return true;
    // An unlisted case lands here without a compiler error, so a new identity or signature check
    // must be added above or its failure is sorted with the ordinary ones. sizeMismatch, for
    // instance, answers false.
    default:
        return false;
    }
}

QString Failure::errorDescription(const QLocale &locale) const
{
    // Without a default label the compiler can warn about a case that has no sentence, so keep it
    // that way when adding one.
    switch (kind) {
    // The detail is joined on as a sentence of its own and not filled into a gap, so `text` should
    // read as one.
    case Case::unpackFailed:
        return joinSentences(
            {tr("Couldn’t open the downloaded update. Try again, or report it if it keeps happening."), text}, locale);
    case Case::installFailed:
        return joinSentences({tr("Couldn’t install the update. Try again, or report it if it keeps happening."), text},
                             locale);
    case Case::teamMismatch:
        if (signer)
            return tr("The update is signed by %1, not the developer of the installed copy.").arg(*signer);
        return tr("The update is signed by a different developer.");
    case Case::notWritable:
        return tr("Quillmoss can’t write to %1.").arg(text);
    case Case::httpStatus:
        return tr("The download failed (server error %1). Try again later.").arg(status);
    case Case::appStillRunning:
        return tr("%1 didn’t quit in time. Quit it, then update again.").arg(text);
    case Case::needsNewerMacOS:
        return tr("This version needs macOS %1 or later, so it wasn’t installed.").arg(text);
    case Case::differentApp:
        return tr("Homebrew’s %1 is a different app with the same name, so Quillmoss kept your current copy.")
            .arg(text);
    case Case::renamedApp:
        return tr("This release is a different app, so Quillmoss kept your current copy.");
    // Both cases ask the same of the user and share the wording, though only packageInImage has a
    // constructor that carries the package's location.
    case Case::packageInImage:
    case Case::installerPackage:
        return tr("This update needs its own installer. Update it from the app itself.");
    case Case::packageFromOtherTeam:
        return tr("The installer isn’t from the app’s developer, so Quillmoss didn’t run it. Update it from the app "
                  "itself.");
    case Case::newMajorApp:
        return tr("This version comes as a separate app, so it installs next to the one you have. Download it "
                  "yourself.");
    case Case::otherAppInDownload:
        // The flag changes the wording only; the name goes into both sentences.
        if (homebrew)
            return tr("Homebrew’s %1 is a different app from another developer, so Quillmoss didn’t install it.")
                .arg(text);
        return tr("The update’s download is %1, a different app, so Quillmoss didn’t install it.").arg(text);
    case Case::download:
        return tr("The download didn’t finish. Try again.");
    case Case::sizeMismatch:
        return tr("The download was the wrong size. Try again.");
    case Case::badSignature:
        return tr("The download didn’t match the developer’s signature, so Quillmoss didn’t install it.");
    case Case::noBundleInArchive:
        return tr("The download didn’t contain the app. Report it if it keeps happening.");
    case Case::missingSignature:
        return tr("The update isn’t signed by the developer, so Quillmoss didn’t install it.");
    case Case::unsigned_:
        return tr("The update isn’t signed, so Quillmoss didn’t install it.");
    case Case::needsAppleSilicon:
        return tr("This version only runs on Macs with Apple silicon, so it wasn’t installed.");
    case Case::blockedByAppManagement:
        return tr("macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try "
                  "again.");
    case Case::noDeveloperSignature:
        return tr("No developer signature, so Quillmoss can’t check the download. Download it yourself.");
    }
    // Reached only when `kind` holds a value that is none of the named cases, as each of those
    // returns above.
    return {};
}

QString Failure::errorDescription(const UserDefaults &appDefaults, const UserDefaults &globalDefaults) const
{
    return errorDescription(currentAppLocale(appDefaults, globalDefaults));
}

} // namespace quillmoss::SparkleInstall

/*
 * Pins the exact text of install errors, so a value in the wrong slot, a lost space or a changed
 * quotation mark shows up as a mismatch. One test walks a table of error, locale and expected
 * text. The other reads a single error through two settings stores while the language changes
 * between reads. Both end with the one error here that has no text to give.
 */
#include "download/InstallError.h"
#include "support/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(InstallError, TextsCarryTheirValuesInOrder)
{
    const QLocale english(QLocale::English);
    // The three verificationFailed rows differ only in the flag and the locale: the flag adds the
    // hint about App Management, and the locale decides whether a space stands between the two
    // parts. English has one, Chinese does not, although the words are the same in both. The
    // brewFailed row carries a "%1" inside its value, which must come out untouched, so a value
    // may not be treated as a pattern. In notEnoughSpace the sizes are decimal: 3'000'000'000
    // bytes read as 3 GB and 1'500'000 as 1.5 MB.
    const struct {
        InstallError error;
        // Handed to errorDescription for this row; it is not stored in the error.
        QLocale locale;
        QString text;
    } cases[] = {
        {InstallError::verificationFailed(QStringLiteral("2.0"), QStringLiteral("2.1"), false), english,
         QStringLiteral("The installer finished, but the app still reports 2.0 instead of 2.1.")},
        {InstallError::verificationFailed(QStringLiteral("2.0"), QStringLiteral("2.1"), true), english,
         QStringLiteral("The installer finished, but the app still reports 2.0 instead of 2.1. macOS blocked this "
                        "update. Turn on Quillmoss in Privacy & Security → App Management, then try again.")},
        {InstallError::verificationFailed(QStringLiteral("2.0"), QStringLiteral("2.1"), true),
         QLocale(QLocale::Chinese),
         QStringLiteral("The installer finished, but the app still reports 2.0 instead of 2.1.macOS blocked this "
                        "update. Turn on Quillmoss in Privacy & Security → App Management, then try again.")},
        {InstallError::appStoreFailed(QString()), english,
         QStringLiteral("The App Store couldn’t finish this update. Update it in the App Store.")},
        {InstallError::brewFailed(QStringLiteral("Error: %1 stays as written.")), QLocale(QLocale::French),
         QStringLiteral("Error: %1 stays as written.")},
        {InstallError(InstallError::Case::passwordCancelled), english, QStringLiteral("Update cancelled.")},
        {InstallError(InstallError::Case::cancelled), english, QStringLiteral("Update cancelled.")},
        {InstallError(InstallError::Case::brewNotFound), english, QStringLiteral("Homebrew isn't installed.")},
        {InstallError::homebrewBehind(QStringLiteral("3.1"), QStringLiteral("3.0")), english,
         QStringLiteral("Homebrew doesn’t list 3.1 yet (it still lists 3.0). Run “brew update” in Terminal, then "
                        "try again.")},
        {InstallError::notEnoughSpace(3'000'000'000, 1'500'000), english,
         QStringLiteral("It needs about 3 GB of free space, and this Mac has 1.5 MB. Free up some space, then try "
                        "again.")},
        {InstallError::unsupportedHomebrewArtifact(QStringLiteral("notes-pro")), english,
         QStringLiteral("notes-pro needs its own installer. Update it from the app itself.")},
        {InstallError::notPublished(QStringLiteral("2.1"), QStringLiteral("2.0")), english,
         QStringLiteral("Version 2.1 isn’t downloadable yet (the download is still 2.0). Quillmoss kept your current "
                        "copy and will check again later.")},
        {InstallError::homebrewOwnedByAnother(QStringLiteral("admin")), english,
         QStringLiteral("Homebrew on this Mac belongs to the admin account, so its apps can only be updated from that "
                        "account.")},
        {InstallError::appStoreFailed(QStringLiteral("Busy.")), english,
         QStringLiteral("The App Store couldn’t finish this update. Update it in the App Store. Busy.")},
        {InstallError(InstallError::Case::appMissing), english, QStringLiteral("This app is no longer installed.")},
        {InstallError(InstallError::Case::notActionable), english,
         QStringLiteral("Quillmoss can’t update this app. Use the app’s own updater.")},
        {InstallError(InstallError::Case::stalled), english,
         QStringLiteral("The update made no progress for an hour, so Quillmoss stopped it. Check your connection, "
                        "then try again.")},
        {InstallError::deferred(UpdatePolicy::DeferReason::setapp), english,
         QStringLiteral("Managed by Setapp. Setapp updates this app.")},
        {InstallError(InstallError::Case::passwordRefused), english,
         QStringLiteral("The password didn’t work, so nothing changed. Try again when you’re ready.")},
        {InstallError(InstallError::Case::notAdministrator), english,
         QStringLiteral("Your Mac account isn’t an administrator, so it can’t install this. Update it from an "
                        "administrator account.")},
        {InstallError(InstallError::Case::needsPassword), english,
         QStringLiteral("It asks for your Mac password, so it updates only when you start it.")},
    };
    // EXPECT lets the loop go on after a mismatch, and the printed text tells which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(c.error.errorDescription(c.locale), c.text) << c.text.toStdString();

    // Here the result tests as false, so callers have to check it before they use the text.
    EXPECT_FALSE(InstallError::sameAsInstalled(InstalledApp{}).errorDescription(english));
}

TEST(InstallError, TextFollowsTheAppLanguageOfTheMomentItIsRead)
{
    // The app's store starts with Japanese and the global one holds nothing, so the only language
    // on offer is the one the app's store names.
    test::InMemoryUserDefaults app({{QStringLiteral("appLanguage"), PropertyValue(QStringLiteral("ja"))}});
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    // Built once and const: the two different texts below can come only from the moment of
    // reading, not from anything fixed when the error was made.
    const InstallError error = InstallError::verificationFailed(QStringLiteral("2.0"), QStringLiteral("2.1"), true);
    const QString versions = QStringLiteral("The installer finished, but the app still reports 2.0 instead of 2.1.");
    // Kept apart from the first sentence so that the checks below show exactly what is put between
    // them.
    const QString blocked =
        QStringLiteral("macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try "
                       "again.");

    // Japanese joins the sentences with nothing between them, as Chinese does in the table above.
    EXPECT_EQ(error.errorDescription(app, global), versions + blocked);
    // The same error object now reads with a space, so a text may not be cached across a change of
    // language.
    app.setString(QStringLiteral("appLanguage"), QStringLiteral("fr"));
    EXPECT_EQ(error.errorDescription(app, global), versions + u' ' + blocked);
    EXPECT_FALSE(InstallError::sameAsInstalled(InstalledApp{}).errorDescription(app, global));
}

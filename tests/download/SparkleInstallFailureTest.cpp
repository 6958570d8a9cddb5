#include "download/SparkleInstallFailure.h"
#include "support/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using Failure = SparkleInstall::Failure;

TEST(SparkleInstallFailure, TextsCarryTheirValuesAndJoinDetailsByLanguage)
{
    const QLocale english(QLocale::English);
    const struct {
        Failure failure;
        QLocale locale;
        const char *text;
    } cases[] = {
        {Failure::teamMismatch(QStringLiteral("Example Ltd (AB12CD34EF)")), english,
         "The update is signed by Example Ltd (AB12CD34EF), not the developer of the installed copy."},
        {Failure::teamMismatch(std::nullopt), english, "The update is signed by a different developer."},
        {Failure::unpackFailed(QString()), english,
         "Couldn’t open the downloaded update. Try again, or report it if it keeps happening."},
        {Failure::unpackFailed(QStringLiteral("ditto: Bad archive.")), english,
         "Couldn’t open the downloaded update. Try again, or report it if it keeps happening. ditto: Bad archive."},
        {Failure::installFailed(QStringLiteral("失敗。")), QLocale(QLocale::Japanese),
         "Couldn’t install the update. Try again, or report it if it keeps happening.失敗。"},
        {Failure::httpStatus(404), english, "The download failed (server error 404). Try again later."},
        {Failure::otherAppInDownload(QStringLiteral("Other"), false), english,
         "The update’s download is Other, a different app, so Quillmoss didn’t install it."},
        {Failure::otherAppInDownload(QStringLiteral("Other"), true), english,
         "Homebrew’s Other is a different app from another developer, so Quillmoss didn’t install it."},
        {Failure::renamedApp(QStringLiteral("Hidden")), english,
         "This release is a different app, so Quillmoss kept your current copy."},
        {Failure(Failure::Case::blockedByAppManagement), english,
         "macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try again."},
        {Failure::appStillRunning(QStringLiteral("Notes %1")), english,
         "Notes %1 didn’t quit in time. Quit it, then update again."},
        {Failure::installFailed(QStringLiteral("Disk full.")), english,
         "Couldn’t install the update. Try again, or report it if it keeps happening. Disk full."},
        {Failure::notWritable(QStringLiteral("/Applications/Notes.app")), english,
         "Quillmoss can’t write to /Applications/Notes.app."},
        {Failure::needsNewerMacOS(QStringLiteral("15.4")), english,
         "This version needs macOS 15.4 or later, so it wasn’t installed."},
        {Failure::differentApp(QStringLiteral("Notes")), english,
         "Homebrew’s Notes is a different app with the same name, so Quillmoss kept your current copy."},
        {Failure::packageInImage(QUrl::fromLocalFile(QStringLiteral("/tmp/x/update.pkg"))), english,
         "This update needs its own installer. Update it from the app itself."},
        {Failure(Failure::Case::installerPackage), english,
         "This update needs its own installer. Update it from the app itself."},
        {Failure::packageFromOtherTeam(QStringLiteral("Example"), QStringLiteral("ZZ"), QStringLiteral("AB")), english,
         "The installer isn’t from the app’s developer, so Quillmoss didn’t run it. Update it from the app itself."},
        {Failure::newMajorApp(QStringLiteral("Notes 7.app")), english,
         "This version comes as a separate app, so it installs next to the one you have. Download it yourself."},
        {Failure(Failure::Case::download), english, "The download didn’t finish. Try again."},
        {Failure(Failure::Case::sizeMismatch), english, "The download was the wrong size. Try again."},
        {Failure(Failure::Case::badSignature), english,
         "The download didn’t match the developer’s signature, so Quillmoss didn’t install it."},
        {Failure(Failure::Case::noBundleInArchive), english,
         "The download didn’t contain the app. Report it if it keeps happening."},
        {Failure(Failure::Case::missingSignature), english,
         "The update isn’t signed by the developer, so Quillmoss didn’t install it."},
        {Failure(Failure::Case::unsigned_), english, "The update isn’t signed, so Quillmoss didn’t install it."},
        {Failure(Failure::Case::needsAppleSilicon), english,
         "This version only runs on Macs with Apple silicon, so it wasn’t installed."},
        {Failure(Failure::Case::noDeveloperSignature), english,
         "No developer signature, so Quillmoss can’t check the download. Download it yourself."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.failure.errorDescription(c.locale), QString::fromUtf8(c.text)) << c.text;
}

TEST(SparkleInstallFailure, TextFollowsTheAppLanguageOfTheMomentItIsRead)
{
    test::InMemoryUserDefaults app({{QStringLiteral("appLanguage"), PropertyValue(QStringLiteral("ja"))}});
    test::InMemoryUserDefaults global({{QStringLiteral("AppleLanguages"),
                                        PropertyValue(PropertyValue::Array{PropertyValue(QStringLiteral("zh-Hans"))})}},
                                      UserDefaults::Access::ReadOnly);
    const Failure failure = Failure::unpackFailed(QStringLiteral("tar: Bad header."));
    const QString fixed =
        QStringLiteral("Couldn’t open the downloaded update. Try again, or report it if it keeps happening.");

    EXPECT_EQ(failure.errorDescription(app, global), fixed + QStringLiteral("tar: Bad header."));
    app.setString(QStringLiteral("appLanguage"), QStringLiteral("en"));
    EXPECT_EQ(failure.errorDescription(app, global), fixed + QStringLiteral(" tar: Bad header."));
    // No choice of its own: the first of the system's languages.
    app.remove(QStringLiteral("appLanguage"));
    EXPECT_EQ(failure.errorDescription(app, global), fixed + QStringLiteral("tar: Bad header."));
}

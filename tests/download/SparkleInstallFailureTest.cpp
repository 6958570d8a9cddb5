#include "download/SparkleInstallFailure.h"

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
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.failure.errorDescription(c.locale), QString::fromUtf8(c.text)) << c.text;
}

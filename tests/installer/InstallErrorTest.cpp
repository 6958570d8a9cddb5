#include "installer/InstallError.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(InstallError, TextsCarryTheirValuesInOrder)
{
    const QLocale english(QLocale::English);
    const struct {
        InstallError error;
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.error.errorDescription(c.locale), c.text) << c.text.toStdString();

    EXPECT_FALSE(InstallError::sameAsInstalled(InstalledApp{}).errorDescription(english));
}

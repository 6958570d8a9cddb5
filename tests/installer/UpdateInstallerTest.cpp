#include "installer/BrewOutputText.h"
#include "records/VersionReached.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

struct Versions {
    const char *shortVersion;
    std::optional<const char *> build;
};

std::optional<QString> text(std::optional<const char *> value)
{
    return value ? std::optional(QString::fromUtf8(*value)) : std::nullopt;
}

} // namespace

TEST(UpdateInstaller, InstalledVersionReachedFollowsTheUpdatesSource)
{
    const struct {
        const char *name;
        UpdateSource via;
        Versions offered;
        Versions installed;
        bool reached;
    } cases[] = {
        {"cask far off counts as reached", UpdateSource::homebrew, {"2024.1", {}}, {"3.0", {}}, true},
        {"cask newer", UpdateSource::homebrew, {"3.1", {}}, {"3.0", {}}, false},
        {"cask same", UpdateSource::homebrew, {"3.1", {}}, {"3.1", {}}, true},
        {"appcast builds decide", UpdateSource::sparkle, {"2.0", "1200"}, {"2.0", "1199"}, false},
        {"appcast build reached", UpdateSource::sparkle, {"1.0", "1200"}, {"9.0", "1200"}, true},
        {"appcast without offered build uses versions", UpdateSource::sparkle, {"2.1", ""}, {"2.0", "1300"}, false},
        {"appcast with empty installed version", UpdateSource::sparkle, {"2.1", {}}, {" ", {}}, true},
        {"github same version", UpdateSource::github, {"2.1", {}}, {"2.1", {}}, true},
        {"github older installed", UpdateSource::github, {"2.1", {}}, {"2.0", {}}, false},
        {"github newer installed", UpdateSource::github, {"2.1", {}}, {"2.2", {}}, true},
    };
    for (const auto &c : cases) {
        AvailableUpdate update;
        update.via = c.via;
        update.shortVersion = QString::fromUtf8(c.offered.shortVersion);
        update.buildVersion = text(c.offered.build);
        InstalledApp app;
        app.shortVersion = QString::fromUtf8(c.installed.shortVersion);
        app.buildVersion = text(c.installed.build);
        EXPECT_EQ(installedVersionReached(update, app), c.reached) << c.name;
    }
}

TEST(UpdateInstaller, PasswordNeedsAndAppManagementDenialsAreReadFromOutput)
{
    const struct {
        const char *output;
        bool password;
        bool denial;
    } cases[] = {
        {"==> Running /usr/bin/sudo rm -rf", true, false},
        {"sudo: a terminal is required to read the password", true, false},
        {"Error: A PASSWORD IS REQUIRED", true, false},
        {"Enter the administrator password", true, false},
        {"sudo: unable to resolve host", false, false},
        // The sudo path matches only as written, but sudo and password together still do.
        {"/USR/BIN/SUDO: Password:", true, false},
        {"/USR/BIN/SUDO: done", false, false},
        {"mv: rename Foo.app: Operation not permitted", false, true},
        {"macOS prevented Quillmoss from modifying apps", false, true},
        {"Error: Permission denied @ apply2files", false, true},
        {"The app couldn't be modified.", false, true},
        {"Download failed: 404 Not Found", false, false},
    };
    for (const auto &c : cases) {
        const QString output = QString::fromUtf8(c.output);
        EXPECT_EQ(BrewOutputText::needsPassword(output), c.password) << c.output;
        EXPECT_EQ(BrewOutputText::isAppManagementDenial(output), c.denial) << c.output;
    }
}

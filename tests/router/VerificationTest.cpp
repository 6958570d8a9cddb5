#include "RouterFixture.h"

#include "download/DownloadLog.h"
#include "installer/FileStamp.h"
#include "installer/InstallVerification.h"
#include "installer/RoutedInstall.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Printers.h"

#include <QDir>
#include <QStringList>

#include <iterator>
#include <vector>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class VerificationTest : public RouterFixture
{
protected:
    // The install as the router hands it over once a route reported success, with the app
    // untouched since the stamps were taken.
    RoutedInstall handedOver(UpdateSource via, std::optional<InstalledApp> expectedApp)
    {
        AvailableUpdate update;
        update.shortVersion = u"2.0"_s;
        update.via = via;
        const QString bundle = app.path.toLocalFile();
        return {.routes = routes(),
                .record = record(update),
                .options = {.keepPrevious = true, .appName = u"Example"_s},
                .job = {.stage = [this](UpdateStage reached) { reported.append(reached); }},
                .before = app,
                .appBytes = 0,
                .bundleStamp = FileStamp::of(bundle),
                .plistStamp = FileStamp::of(bundle + u"/Contents/Info.plist"_s),
                .wasRunning = false,
                .expectedApp = std::move(expectedApp)};
    }
    // The lines the installer logged at warning or above.
    QStringList failureLines() const
    {
        QStringList lines;
        for (const LogLine &line : log.lines()) {
            if (line.category == QString::fromLatin1(lcInstaller().categoryName())
                && (line.level == QtWarningMsg || line.level == QtCriticalMsg))
                lines.append(line.text);
        }
        return lines;
    }
};

TEST_F(VerificationTest, AVersionNotReachedBlamesAppManagementOnlyForAnUntouchedHomebrewBundle)
{
    const QString mismatch = u"The installer finished, but the app still reports 1.0 instead of 2.0."_s;
    const QString blocked =
        u" macOS blocked this update. Turn on Quillmoss in Privacy & Security → App Management, then try again."_s;
    struct Row {
        const char *name;
        UpdateSource via;
        InstallVerification::Form form;
        std::optional<InstalledApp> expected;
        QString answer;
        bool stageReported;
    };
    InstalledApp older = app;
    older.shortVersion = u"0.9"_s;
    InstalledApp newer = app;
    newer.shortVersion = u"1.1"_s;
    const Row rows[] = {
        {"Homebrew, final pass", UpdateSource::homebrew, InstallVerification::Form::homebrewFinal, std::nullopt,
         mismatch + blocked, false},
        {"direct download", UpdateSource::sparkle, InstallVerification::Form::otherRoutes, std::nullopt, mismatch,
         false},
        {"App Store", UpdateSource::macAppStore, InstallVerification::Form::otherRoutes, std::nullopt, mismatch, false},
        {"Homebrew's download holds the version on disk", UpdateSource::homebrew,
         InstallVerification::Form::homebrewFirstPass, app, u"verified 1.0"_s, true},
        {"Homebrew's download is older than the app on disk", UpdateSource::homebrew,
         InstallVerification::Form::homebrewFinal, older, u"verified 1.0"_s, false},
        {"Homebrew's download is newer than the app on disk", UpdateSource::homebrew,
         InstallVerification::Form::homebrewFinal, newer, mismatch + blocked, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RoutedInstall install = handedOver(row.via, row.expected);
        reported.clear();
        log.clear();
        const Result<InstalledApp, UpdateFailure> answer = settle(InstallVerification::verify(install, row.form));
        EXPECT_EQ(answer ? u"verified "_s + answer->shortVersion : text(answer.error()), row.answer);
        EXPECT_EQ(reported.contains(UpdateStage::installing), row.stageReported);
        // A failure is one line that says why, never a line per detail.
        const QStringList failures = failureLines();
        if (answer) {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
            EXPECT_EQ(failures[0], u"Post-install verification failed for Example: installed 1.0, expected 2.0"_s);
        }
    }
}

TEST_F(VerificationTest, AnAppGoneAfterItsRouteIsMissingUnlessHomebrewReinstalledIt)
{
    const struct {
        const char *name;
        UpdateSource via;
        InstallVerification::Form form;
        QString answer;
    } rows[] = {
        {"direct download", UpdateSource::sparkle, InstallVerification::Form::otherRoutes,
         u"This app is no longer installed."_s},
        {"Homebrew, first pass", UpdateSource::homebrew, InstallVerification::Form::homebrewFirstPass,
         u"This app is no longer installed."_s},
        {"Homebrew, after the reinstall", UpdateSource::homebrew, InstallVerification::Form::homebrewFinal,
         u"The installer finished, but the app still reports an unreadable bundle instead of 2.0."_s},
    };
    // Stamped while the app was there, as the router stamps it before the route.
    std::vector<RoutedInstall> installs;
    installs.reserve(std::size(rows));
    for (const auto &row : rows)
        installs.push_back(handedOver(row.via, std::nullopt));
    ASSERT_TRUE(QDir(app.path.toLocalFile()).removeRecursively());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        log.clear();
        const Result<InstalledApp, UpdateFailure> answer =
            settle(InstallVerification::verify(installs[i], rows[i].form));
        ASSERT_FALSE(answer);
        EXPECT_EQ(text(answer.error()), rows[i].answer);
        EXPECT_EQ(failureLines(), QStringList{u"Post-install verification failed for Example: no app readable at "_s
                                              + app.path.toLocalFile()});
    }
}

} // namespace

#include "support/ModelFixture.h"

#include "model/CheckStatusText.h"
#include "scan/SystemSettingsLinks.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace quillmoss::test {
namespace {

using namespace Qt::StringLiterals;

QDateTime utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

TEST(CheckStatusText, TheTimeAloneTodayAndMonthAndDayOnOtherDaysInTheLocalesArrangement)
{
    const QLocale english(u"en_US"_s);
    const QLocale german(u"de_DE"_s);
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    const QDateTime now = utc(3, 10, 15, 0); // 11:00 in New York
    const struct Case {
        const char *name;
        QDateTime lastScan;
        QLocale locale;
        QTimeZone zone;
        QString text;
    } cases[] = {
        {"earlier today", utc(3, 10, 14, 7), english, QTimeZone::utc(), u"Last read 2:07\u202FPM"_s},
        {"yesterday", utc(3, 9, 9, 5), english, QTimeZone::utc(), u"Last read Mar 9, 9:05\u202FAM"_s},
        {"months ago", utc(1, 28, 23, 59), english, QTimeZone::utc(), u"Last read Jan 28, 11:59\u202FPM"_s},
        // Today in London is yesterday evening in New York.
        {"another zone's day", utc(3, 10, 2, 30), english, newYork, u"Last read Mar 9, 10:30\u202FPM"_s},
        {"a 24-hour locale", utc(3, 10, 14, 7), german, QTimeZone::utc(), u"Last read 14:07"_s},
        {"a 24-hour locale's other day", utc(3, 9, 9, 5), german, QTimeZone::utc(), u"Last read 9. März, 09:05"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStatusText(c.lastScan, now, c.locale, c.zone), c.text);
    }
    EXPECT_EQ(checkStatusText(std::nullopt, now, english, QTimeZone::utc()), u"Not checked yet"_s);
}

class CheckStatus : public ModelFixture
{};

TEST_F(CheckStatus, TheHeaderSaysNotCheckedYetUntilAScanEndsThenItsTimeInTheAppLanguage)
{
    defaults.setString(u"appLanguage"_s, u"en_US"_s);
    const auto model = makeModel();
    EXPECT_EQ(model->lastCheckText(), u"Not checked yet"_s);
    model->setLastScan(clock.now());
    static const QRegularExpression timeToday(u"^Last read [0-9]{1,2}:[0-9]{2}\u202F[AP]M$"_s);
    EXPECT_TRUE(timeToday.match(model->lastCheckText()).hasMatch()) << model->lastCheckText().toStdString();
}

TEST_F(CheckStatus, FailedChecksCountOnlyAppsNotIgnoredWhoseCheckFailed)
{
    const auto model = makeModel();
    EXPECT_EQ(model->failedCheckCount(), 0);
    const auto withCheck = [](const QString &id, std::optional<bool> failed) {
        AppRecord record = makeRecord(id);
        record.checkFailed = failed;
        return record;
    };
    model->setRecords({withCheck(u"failed"_s, true), withCheck(u"also-failed"_s, true), withCheck(u"ignored"_s, true),
                       withCheck(u"passed"_s, false), withCheck(u"unknown"_s, std::nullopt)});
    model->setIgnoredIDs({u"ignored"_s});
    EXPECT_EQ(model->failedCheckCount(), 2);
}

TEST_F(CheckStatus, PermissionRecoveryOpensSystemSettingsOnlyAfterTheFirstRunFlow)
{
    const struct Case {
        const char *name;
        std::optional<bool> completed;
        std::optional<qint64> completedVersion;
        bool opensSettings;
    } cases[] = {
        {"new user", std::nullopt, std::nullopt, false},
        {"flow not finished", false, 0, false},
        {"flow finished", true, std::nullopt, true},
        {"an older flow finished", std::nullopt, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove(u"hasCompletedOnboarding"_s);
        defaults.remove(u"completedOnboardingVersion"_s);
        if (c.completed)
            defaults.setBool(u"hasCompletedOnboarding"_s, *c.completed);
        if (c.completedVersion)
            defaults.setInteger(u"completedOnboardingVersion"_s, *c.completedVersion);
        urlOpener.asked.clear();
        urlOpener.opens = {SystemSettingsLinks::appManagement().first()};
        const auto model = makeModel();
        QSignalSpy sheet(model.get(), &QuillmossModel::sheetRequested);

        model->requestPermissionRecovery();
        drainEvents();
        EXPECT_TRUE(model->permissionRecoveryRequested());
        EXPECT_EQ(sheet.count(), 1);
        EXPECT_EQ(urlOpener.asked,
                  c.opensSettings ? QStringList{SystemSettingsLinks::appManagement().first()} : QStringList());
    }
}

} // namespace
} // namespace quillmoss::test

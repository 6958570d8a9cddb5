#include "support/ModelFixture.h"

#include "model/WeeklySummary.h"

namespace quillmoss::test {
namespace {

const QString securityCategory = QStringLiteral("quillmoss.security");
const QString updatesCategory = QStringLiteral("quillmoss.updates");
const QString lastWeeklyKey = QStringLiteral("lastWeeklySummary");

class ScanNotifications : public ModelFixture
{
protected:
    void scanFinding(QList<AppRecord> records, QuillmossModel &model)
    {
        checkRecords = std::move(records);
        QCoro::waitFor(model.scan(true, false, false));
        drainEvents();
    }

    QList<NotificationCenter::Request> posted(const QString &category) const
    {
        QList<NotificationCenter::Request> found;
        for (const NotificationCenter::Request &request : notificationCenter.requests) {
            if (request.categoryIdentifier == category)
                found.append(request);
        }
        return found;
    }

    static AppRecord securityFix(const QString &id)
    {
        AppRecord record = makeRecord(id, QStringLiteral("2.0"));
        record.update->isSecurityFix = true;
        return record;
    }

    // Today's weekday, as the settings number them, in the zone the model reads days in.
    int today() const { return weekdayNumber(clock.now().toTimeZone(QTimeZone::systemTimeZone()).date()); }
};

TEST_F(ScanNotifications, ASecurityFixIsOnlyCriticalAndAQueuedAppIsNeverReady)
{
    const auto model = makeModel();
    // The automatic pass queues an app before the ready notification is made.
    onAutoUpdatePass = [&] {
        model->setJobs({UpdateJob{QStringLiteral("queued"), {}, 0, 0, LoaderCellState::queued}});
    };
    const QList<AppRecord> found{securityFix(QStringLiteral("fix")),
                                 makeRecord(QStringLiteral("plain"), QStringLiteral("2.0")),
                                 makeRecord(QStringLiteral("queued"), QStringLiteral("2.0"))};
    scanFinding(found, *model);
    ASSERT_EQ(posted(securityCategory).size(), 1);
    EXPECT_EQ(posted(securityCategory).first().ids, QStringList{QStringLiteral("fix")});
    EXPECT_EQ(posted(securityCategory).first().title, QStringLiteral("Critical update for fix"));
    ASSERT_EQ(posted(updatesCategory).size(), 1);
    EXPECT_EQ(posted(updatesCategory).first().ids, QStringList{QStringLiteral("plain")});
    EXPECT_EQ(posted(updatesCategory).first().body, QStringLiteral("plain 2.0 is ready to install."));

    // Announced releases are not announced again; the weekly digest names them all the same,
    // still without the critical and the queued one.
    notificationCenter.requests.clear();
    scanFinding(found, *model);
    EXPECT_TRUE(notificationCenter.requests.isEmpty());
    model->setWeeklySummary(true);
    model->setSummaryWeekday(today());
    scanFinding(found, *model);
    ASSERT_EQ(posted(updatesCategory).size(), 1);
    EXPECT_EQ(posted(updatesCategory).first().ids, QStringList{QStringLiteral("plain")});
    EXPECT_TRUE(posted(securityCategory).isEmpty());
}

TEST_F(ScanNotifications, EachSwitchSilencesItsOwnNotification)
{
    const auto model = makeModel();
    model->setNotifySecurity(false);
    scanFinding({securityFix(QStringLiteral("fix")), makeRecord(QStringLiteral("plain"), QStringLiteral("2.0"))},
                *model);
    EXPECT_TRUE(posted(securityCategory).isEmpty());
    EXPECT_EQ(posted(updatesCategory).size(), 1);

    model->setNotifySecurity(true);
    model->setNotifyUpdates(false);
    notificationCenter.requests.clear();
    scanFinding({securityFix(QStringLiteral("fix2")), makeRecord(QStringLiteral("plain2"), QStringLiteral("2.0"))},
                *model);
    EXPECT_EQ(posted(securityCategory).size(), 1);
    EXPECT_TRUE(posted(updatesCategory).isEmpty());
}

TEST(WeeklySummary, WeekdaysAreNumberedFromSunday)
{
    EXPECT_EQ(weekdayNumber(QDate(2026, 1, 4)), 1);  // Sunday
    EXPECT_EQ(weekdayNumber(QDate(2026, 1, 5)), 2);  // Monday
    EXPECT_EQ(weekdayNumber(QDate(2026, 1, 10)), 7); // Saturday
}

TEST(WeeklySummary, IsDueOnceOnTheChosenDayOrAfterAWeekOnAnyDay)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), utc); // a Thursday
    const int thursday = 5;
    const int monday = 2;
    const struct {
        const char *name;
        std::optional<qint64> lastSecondsAgo;
        int weekday;
        bool due;
    } cases[] = {
        {"none before, today", std::nullopt, thursday, true},
        {"none before, another day", std::nullopt, monday, false},
        {"earlier today", 2 * 3600, thursday, false},
        {"six and a half days ago", 561600, thursday, true},
        {"exactly six days ago", 518400, thursday, false},
        {"two days ago", 2 * 86400, thursday, false},
        {"seven days ago, another day", 604800, monday, true},
        {"ten days ago, another day", 864000, monday, true},
        {"just under seven days, another day", 604799, monday, false},
        {"later today (a clock set back)", -3600, thursday, false},
    };
    for (const auto &c : cases) {
        const std::optional<QDateTime> last =
            c.lastSecondsAgo ? std::optional(now.addSecs(-*c.lastSecondsAgo)) : std::nullopt;
        EXPECT_EQ(isWeeklySummaryDue(now, last, c.weekday, utc), c.due) << c.name;
    }

    // The weekday is the one of the user's zone: Thursday evening in UTC is Friday in UTC+10.
    const QDateTime evening(QDate(2026, 1, 1), QTime(20, 0), utc);
    EXPECT_FALSE(isWeeklySummaryDue(evening, std::nullopt, 6, utc));
    EXPECT_TRUE(isWeeklySummaryDue(evening, std::nullopt, 6, QTimeZone(10 * 3600)));
}

TEST_F(ScanNotifications, TheWeeklyDigestIsPostedOnlyWhenDueAndRememberedOnlyWhenPosted)
{
    const auto model = makeModel();
    model->setWeeklySummary(true);
    const QList<AppRecord> found{makeRecord(QStringLiteral("plain"), QStringLiteral("2.0"))};

    // Not due: no ready notification at all, though the release was never announced.
    model->setSummaryWeekday(today() % 7 + 1);
    scanFinding(found, *model);
    EXPECT_TRUE(notificationCenter.requests.isEmpty());
    EXPECT_FALSE(defaults.value(lastWeeklyKey));

    // Due, but the service refuses it: tried again next time.
    model->setSummaryWeekday(today());
    notificationCenter.accepts = false;
    scanFinding(found, *model);
    EXPECT_FALSE(defaults.value(lastWeeklyKey));

    notificationCenter.accepts = true;
    clock.advance(std::chrono::minutes(5));
    scanFinding(found, *model);
    ASSERT_EQ(posted(updatesCategory).size(), 1);
    EXPECT_EQ(defaults.dateValue(lastWeeklyKey), clock.now());

    // Posted earlier today: not again.
    clock.advance(std::chrono::hours(1));
    scanFinding(found, *model);
    EXPECT_EQ(posted(updatesCategory).size(), 1);

    // Nothing ready: nothing posted, nothing remembered, even when due.
    defaults.remove(lastWeeklyKey);
    scanFinding({makeRecord(QStringLiteral("plain"))}, *model);
    EXPECT_EQ(posted(updatesCategory).size(), 1);
    EXPECT_FALSE(defaults.value(lastWeeklyKey));
}

} // namespace
} // namespace quillmoss::test

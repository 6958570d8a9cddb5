#include "support/Inspector.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

using namespace quillmoss::test;

namespace {

QJsonObject answer(const QStringList &arguments)
{
    const InspectorRun run = runInspector(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(AutoRulesInspector, AnswersTheMajorVersionRule)
{
    const struct {
        const char *installed;
        const char *offered;
        const char *year;
        bool passes;
    } cases[] = {
        {"3.4", "4.0", "2026", false},   {"24.1", "25.0", "2025", true},   {"24.1", "25.0", "2026", true},
        {"24.1", "25.0", "2030", false}, {"120.2", "121.0", "2026", true}, {"nightly", "2.0", "2026", true},
    };
    for (const auto &c : cases) {
        const QJsonObject out =
            answer({QStringLiteral("auto-rules"), QStringLiteral("major"), QString::fromLatin1(c.installed),
                    QString::fromLatin1(c.offered), QStringLiteral("--year"), QString::fromLatin1(c.year)});
        EXPECT_EQ(out.value(QStringLiteral("passes")), QJsonValue(c.passes))
            << c.installed << " -> " << c.offered << " in " << c.year;
    }
}

TEST(AutoRulesInspector, AnswersQuietHoursAndTheirNextStartInAZone)
{
    const struct {
        const char *start;
        const char *end;
        const char *at;
        const char *zone;
        bool allowed;
        const char *nextStart; // null: none
    } cases[] = {
        {"23", "7", "2026-01-14T23:30:00+01:00", "Europe/Berlin", true, "2026-01-15T23:00:00+01:00"},
        {"23", "7", "2026-01-14T06:59:00+01:00", "Europe/Berlin", true, "2026-01-14T23:00:00+01:00"},
        {"23", "7", "2026-01-14T07:00:00+01:00", "Europe/Berlin", false, "2026-01-14T23:00:00+01:00"},
        {"23", "7", "2026-01-14T11:00:00Z", "Europe/Berlin", false, "2026-01-14T23:00:00+01:00"},
        {"1", "5", "2026-01-14T05:00:00Z", "UTC", false, "2026-01-15T01:00:00+00:00"},
        {"4", "4", "2026-01-14T12:00:00Z", "UTC", true, nullptr},
        // On the night the clocks go forward 02:00 never comes: the window opens at 03:00.
        {"2", "6", "2026-03-28T22:00:00+01:00", "Europe/Berlin", false, "2026-03-29T03:00:00+02:00"},
        // On the night they go back 02:00 comes twice: the first one counts.
        {"2", "6", "2026-10-24T22:00:00+02:00", "Europe/Berlin", false, "2026-10-25T02:00:00+02:00"},
    };
    for (const auto &c : cases) {
        const QJsonObject out = answer(
            {QStringLiteral("auto-rules"), QStringLiteral("quiet"), QStringLiteral("--start"),
             QString::fromLatin1(c.start), QStringLiteral("--end"), QString::fromLatin1(c.end), QStringLiteral("--at"),
             QString::fromLatin1(c.at), QStringLiteral("--zone"), QString::fromLatin1(c.zone)});
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + c.at);
        EXPECT_EQ(out.value(QStringLiteral("allowed")), QJsonValue(c.allowed));
        const QJsonValue next = out.value(QStringLiteral("nextStart"));
        if (c.nextStart)
            EXPECT_EQ(next.toString().toStdString(), c.nextStart);
        else
            EXPECT_TRUE(next.isNull());
    }
}

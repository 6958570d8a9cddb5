#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(InspectTools, ACheckOfTheSampleMacPrintsRowsOfAllFourManagers)
{
    const QString sample = test::testRoot() + QStringLiteral("/sample");
    const test::InspectorRun run =
        test::runInspector({QStringLiteral("tools"), QStringLiteral("check"), QStringLiteral("--sample"), sample});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();

    QStringList selected;
    for (const char *manager : {"homebrew", "npm", "pnpm", "uv"}) {
        SCOPED_TRACE(manager);
        const QString name = QString::fromLatin1(manager);
        EXPECT_EQ(printed.value(QStringLiteral("states")).toObject().value(name), QStringLiteral("ready"));
        const QJsonArray rows = printed.value(QStringLiteral("updates")).toObject().value(name).toArray();
        ASSERT_FALSE(rows.isEmpty());
        for (const QJsonValue &row : rows) {
            EXPECT_EQ(row.toObject().value(QStringLiteral("manager")), name);
            if (row.toObject().value(QStringLiteral("risk")).isNull())
                selected.append(row.toObject().value(QStringLiteral("id")).toString());
        }
    }
    selected.sort();
    EXPECT_EQ(printed.value(QStringLiteral("selection")).toArray(), QJsonArray::fromStringList(selected));
    EXPECT_EQ(printed.value(QStringLiteral("checkProgress")), 1.0);

    // Only the managers named are turned on, whatever an earlier run turned on.
    const test::InspectorRun one =
        test::runInspector({QStringLiteral("tools"), QStringLiteral("check"), QStringLiteral("--sample"),
                            test::testRoot() + QStringLiteral("/other"), QStringLiteral("uv")});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const QJsonObject states = QJsonDocument::fromJson(one.out).object().value(QStringLiteral("states")).toObject();
    EXPECT_EQ(states, (QJsonObject{{QStringLiteral("homebrew"), QStringLiteral("off")},
                                   {QStringLiteral("npm"), QStringLiteral("off")},
                                   {QStringLiteral("pnpm"), QStringLiteral("off")},
                                   {QStringLiteral("uv"), QStringLiteral("ready")}}));
}

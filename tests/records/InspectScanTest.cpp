#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The inspector as a separate process, as a user runs it.
quillmoss::test::InspectorRun inspect(const QStringList &arguments)
{
    return quillmoss::test::runInspector(arguments, 30000);
}

QJsonObject byIdentifier(const QJsonArray &apps, const QString &identifier)
{
    for (const QJsonValue &app : apps) {
        if (app[u"bundleIdentifier"_s].toString() == identifier)
            return app.toObject();
    }
    return {};
}

} // namespace

TEST(InspectScan, PrintsEverySampleAppWithItsSourceAndFacts)
{
    const QString folder = quillmoss::test::testRoot() + u"/sample"_s;
    const auto written = inspect({u"sample-mac"_s, folder});
    ASSERT_EQ(written.exitCode, 0);
    const QJsonObject sample = QJsonDocument::fromJson(written.out).object();
    const QJsonArray listed = sample[u"listed"_s].toArray();
    ASSERT_GT(listed.size(), 20);

    const QStringList where{u"--system-root"_s, folder + u"/root"_s, u"--home"_s, folder + u"/home"_s};
    const auto arm = inspect(QStringList{u"scan"_s} + where + QStringList{u"--arm64"_s});
    ASSERT_EQ(arm.exitCode, 0);
    const QJsonArray apps = QJsonDocument::fromJson(arm.out).array();
    EXPECT_EQ(apps.size(), listed.size());
    for (const QJsonValue &expected : listed) {
        const QString identifier = expected[u"bundleIdentifier"_s].toString();
        const QJsonObject app = byIdentifier(apps, identifier);
        ASSERT_FALSE(app.isEmpty()) << identifier.toStdString();
        EXPECT_EQ(app[u"source"_s], expected[u"source"_s]) << identifier.toStdString();
        EXPECT_EQ(app[u"shortVersion"_s], expected[u"shortVersion"_s]) << identifier.toStdString();
        EXPECT_EQ(app[u"updatedBy"_s], expected[u"updatedBy"_s]) << identifier.toStdString();
        EXPECT_TRUE(app[u"_facts"_s][u"displayName"_s].isString()) << identifier.toStdString();
    }
    for (const QJsonValue &identifier : sample[u"leftOut"_s].toArray())
        EXPECT_TRUE(byIdentifier(apps, identifier.toString()).isEmpty()) << identifier.toString().toStdString();

    const QJsonObject intelOnly = byIdentifier(apps, u"com.example.legacytool"_s)[u"_facts"_s].toObject();
    EXPECT_EQ(intelOnly[u"architectures"_s].toArray(), QJsonArray{u"x86_64"_s});
    EXPECT_TRUE(intelOnly[u"needsRosetta"_s].toBool());
    const QJsonObject universal = byIdentifier(apps, u"com.example.tauripad"_s)[u"_facts"_s].toObject();
    EXPECT_EQ(universal[u"architectures"_s].toArray(), (QJsonArray{u"arm64"_s, u"x86_64"_s}));
    EXPECT_FALSE(universal[u"needsRosetta"_s].toBool());
    EXPECT_EQ(byIdentifier(apps, u"com.example.editeur"_s)[u"name"_s], u"Editeur"_s);

    const auto intel = inspect(QStringList{u"scan"_s} + where + QStringList{u"--intel"_s});
    ASSERT_EQ(intel.exitCode, 0);
    EXPECT_FALSE(intel.out.contains("\"needsRosetta\": true"));
}

TEST(InspectScan, RefusesOptionsItDoesNotKnow)
{
    EXPECT_EQ(inspect({u"scan"_s, u"--arm64"_s, u"--intel"_s}).exitCode, 2);
    EXPECT_EQ(inspect({u"scan"_s, u"--mac-version"_s, u"fifteen"_s}).exitCode, 2);
    EXPECT_EQ(inspect({u"scan"_s, u"--home"_s}).exitCode, 2);
    EXPECT_EQ(inspect({u"scan"_s, u"--colour"_s, u"red"_s}).exitCode, 2);
}

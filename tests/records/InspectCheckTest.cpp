#include "core/RawEnum.h"
#include "records/RecordEnums.h"
#include "support/Inspector.h"
#include "support/SampleFeeds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// The inspector as a separate process, as a user runs it.
test::InspectorRun inspect(const QStringList &arguments)
{
    return test::runInspector(arguments, 60000);
}

QJsonObject recordOf(const QJsonArray &records, const QString &identifier)
{
    for (const QJsonValue &record : records) {
        if (record[u"app"_s][u"bundleIdentifier"_s].toString() == identifier)
            return record.toObject();
    }
    return {};
}

} // namespace

TEST(InspectCheck, SampleMacFindsUpdatesFromEveryKindOfSource)
{
    const auto run = inspect({u"check"_s, u"--sample"_s, u"--arm64"_s, u"--mac-version"_s, u"15.1"_s});
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    const QJsonArray records = printed[u"records"_s].toArray();
    ASSERT_GT(records.size(), 20);
    EXPECT_EQ(printed[u"summary"_s][u"totalScanned"_s].toInteger(), records.size());

    QSet<QString> sources;
    qint64 automaticBytes = 0;
    for (const test::SampleUpdate &expected : test::SampleFeeds::expectedUpdates()) {
        const std::string name = expected.bundleIdentifier.toStdString();
        const QJsonObject record = recordOf(records, expected.bundleIdentifier);
        const QJsonObject update = record[u"update"_s].toObject();
        EXPECT_EQ(update[u"shortVersion"_s].toString(), expected.version) << name;
        EXPECT_EQ(update[u"via"_s].toString(), rawValue(expected.via)) << name;
        sources.insert(rawValue(expected.via));
        // A sealed app's update installs by itself and tells its size; an unsealed one's is
        // only shown for a manual install.
        EXPECT_EQ(update[u"manualReason"_s].toString(), expected.manual ? u"noDeveloperSignature"_s : QString())
            << name;
        EXPECT_EQ(record[u"unsignedDownload"_s].toBool(), expected.manual) << name;
        EXPECT_EQ(update.contains(u"downloadSize"_s), expected.downloadSize.has_value()) << name;
        EXPECT_EQ(update[u"downloadSize"_s].toInteger(), expected.downloadSize.value_or(0)) << name;
        automaticBytes += expected.downloadSize.value_or(0);
    }
    const QSet<QString> everyKind{u"sparkle"_s,   u"macAppStore"_s, u"electronFeed"_s,
                                  u"tauriFeed"_s, u"github"_s,      u"homebrew"_s};
    EXPECT_EQ(sources, everyKind);
    EXPECT_EQ(printed[u"summary"_s][u"behind"_s].toInteger(), test::SampleFeeds::expectedUpdates().size());
    EXPECT_EQ(printed[u"summary"_s][u"totalDownloadBytes"_s].toInteger(), automaticBytes);

    // Up to date, or kept up to date by someone else: no update offered.
    for (const QString &identifier : {u"com.example.syncagent"_s, u"com.example.pocketgame"_s,
                                      u"com.example.consoletool"_s, u"com.example.timekeep-setapp"_s})
        EXPECT_FALSE(recordOf(records, identifier).contains(u"update"_s)) << identifier.toStdString();
    EXPECT_EQ(recordOf(records, u"com.example.timekeep-setapp"_s)[u"managedNewerVersion"_s].toString(), u"2.0"_s);
}

TEST(InspectCheck, RefusesArgumentsThatDoNotNameOneMac)
{
    const QStringList cases[] = {
        {u"check"_s},
        {u"check"_s, u"--sample"_s, u"--home"_s, u"/tmp"_s},
        {u"check"_s, u"--system-root"_s, u"/tmp"_s},
        {u"check"_s, u"--sample"_s, u"--arm64"_s, u"--intel"_s},
        {u"check"_s, u"--sample"_s, u"--mac-version"_s, u"fifteen"_s},
        {u"check"_s, u"--sample"_s, u"--fast"_s},
    };
    for (const QStringList &arguments : cases) {
        const auto run = inspect(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(u' ').toStdString();
    }
}

#include "core/RawEnum.h"
#include "support/Inspector.h"
#include "support/SampleFeeds.h"
#include "support/ScopedEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// The objects printed one after another.
QList<QJsonObject> objectsIn(QByteArray text)
{
    QList<QJsonObject> objects;
    while (!text.trimmed().isEmpty()) {
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::GarbageAtEnd)
            document = QJsonDocument::fromJson(text.left(error.offset), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            ADD_FAILURE() << "not a JSON object: " << text.left(200).toStdString();
            break;
        }
        objects.append(document.object());
        const qsizetype used = QJsonDocument(document).toJson(QJsonDocument::Indented).size();
        text = text.mid(used);
    }
    return objects;
}

// The whole output as one JSON object, as a reader of it takes it.
QJsonObject oneDocumentIn(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << ": " << text.left(200).toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

QStringList idsOf(const QJsonArray &array, const QString &member = {})
{
    QStringList ids;
    for (const QJsonValue &value : array)
        ids.append(member.isEmpty() ? value.toString() : value[member].toString());
    ids.sort();
    return ids;
}

} // namespace

TEST(InspectModelScan, TheSampleScanShowsUpdatesFromEverySourceAndAnnouncesThemOnce)
{
    const test::InspectorRun run = test::runInspector({u"model-scan"_s, u"--sample"_s, u"--twice"_s}, 120000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> scans = objectsIn(run.out);
    ASSERT_EQ(scans.size(), 2);

    QStringList expectedIDs;
    QSet<QString> sources;
    for (const QJsonObject &scan : scans) {
        EXPECT_EQ(scan.keys(), (QStringList{u"notice"_s, u"notifications"_s, u"pending"_s, u"phase"_s,
                                            u"scanProgress"_s, u"summary"_s}));
        EXPECT_EQ(scan[u"phase"_s].toString(), u"ready"_s);
        EXPECT_TRUE(scan[u"notice"_s].isNull());
        const QJsonArray pending = scan[u"pending"_s].toArray();
        ASSERT_EQ(pending.size(), test::SampleFeeds::expectedUpdates().size());
        for (const test::SampleUpdate &expected : test::SampleFeeds::expectedUpdates()) {
            const auto found = std::find_if(pending.begin(), pending.end(), [&](const QJsonValue &row) {
                return row[u"id"_s].toString() == expected.bundleIdentifier;
            });
            ASSERT_NE(found, pending.end()) << expected.bundleIdentifier.toStdString();
            EXPECT_EQ((*found)[u"via"_s].toString(), rawValue(expected.via));
            EXPECT_EQ((*found)[u"version"_s].toString(), expected.version);
            sources.insert(rawValue(expected.via));
        }
        const qint64 scanned = scan[u"summary"_s][u"totalScanned"_s].toInteger();
        EXPECT_GT(scanned, 20);
        EXPECT_EQ(scan[u"summary"_s][u"behind"_s].toInteger(), pending.size());
        EXPECT_EQ(scan[u"scanProgress"_s].toArray(), (QJsonArray{scanned, scanned}));
        expectedIDs = idsOf(pending, u"id"_s);
    }
    EXPECT_EQ(sources, (QSet<QString>{u"sparkle"_s, u"macAppStore"_s, u"electronFeed"_s, u"tauriFeed"_s, u"github"_s,
                                      u"homebrew"_s}));

    // The first scan names every ready update in one notification; the second names none again.
    const QJsonArray first = scans[0][u"notifications"_s].toArray();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(idsOf(first[0][u"ids"_s].toArray()), expectedIDs);
    EXPECT_EQ(first[0][u"title"_s].toString(), u"%1 updates ready"_s.arg(expectedIDs.size()));
    EXPECT_FALSE(first[0][u"identifier"_s].toString().isEmpty());
    EXPECT_TRUE(first[0][u"body"_s].toString().startsWith(u"Ready for "_s));
    EXPECT_TRUE(scans[1][u"notifications"_s].toArray().isEmpty());
}

TEST(InspectModelScan, TwoScansLogAMissingToolAndEachBrokenBundleOnce)
{
    // The package tool is pointed where there is none; the sample Mac has several apps whose
    // receipts it would be asked for, and bundles too broken to list.
    // Warnings and failures only: a scan's steps are logged anew for each scan.
    const test::ScopedEnv rules("QT_LOGGING_RULES",
                                u"com.tidalsparrow.quillmoss.*.info=false;com.tidalsparrow.quillmoss.*.warning=true"_s);
    const test::ScopedEnv noPkgutil("QUILLMOSS_TOOL_PKGUTIL", u"/nonexistent/usr/sbin/pkgutil"_s);
    const test::InspectorRun run = test::runInspector({u"model-scan"_s, u"--sample"_s, u"--twice"_s}, 120000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(objectsIn(run.out).size(), 2);

    QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    const QStringList missingTool = lines.filter(u"pkgutil"_s);
    ASSERT_EQ(missingTool.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(missingTool.first().contains(u"could not start"_s)) << missingTool.first().toStdString();
    EXPECT_EQ(lines.filter(u"passed over"_s).size(), 3) << run.err.toStdString();

    // Nothing new happens in the second scan, so no line is logged twice.
    const qsizetype all = lines.size();
    lines.removeDuplicates();
    EXPECT_EQ(lines.size(), all) << run.err.toStdString();
}

TEST(InspectModelScan, ScansOnceUnlessToldTwiceAndOnlyTheSample)
{
    const test::InspectorRun once = test::runInspector({u"model-scan"_s, u"--sample"_s}, 120000);
    ASSERT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_EQ(objectsIn(once.out).size(), 1);

    const QStringList wrong[] = {
        {u"model-scan"_s},
        {u"model-scan"_s, u"--twice"_s},
        {u"model-scan"_s, u"--sample"_s, u"--system-root"_s, u"/tmp"_s},
        {u"model-scan"_s, u"--sample"_s, u"--thrice"_s},
    };
    for (const QStringList &arguments : wrong) {
        const test::InspectorRun run = test::runInspector(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(u' ').toStdString();
    }
}

TEST(InspectModelScan, UpdatingAllInstallsTheSampleAppcastReleaseAndRecordsEveryJob)
{
    const test::InspectorRun run = test::runInspector({u"model-scan"_s, u"--sample"_s, u"--update-all"_s}, 300000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject updated = oneDocumentIn(run.out);
    EXPECT_EQ(updated.keys(), (QStringList{u"history"_s, u"notice"_s, u"results"_s, u"scan"_s}));
    const QJsonArray pending = updated[u"scan"_s][u"pending"_s].toArray();
    EXPECT_EQ(pending.size(), test::SampleFeeds::expectedUpdates().size()) << "not the scan the updates followed";

    // Only Notekeeper's release is served; every other job ends with its download failing, and
    // says why.
    const QJsonArray results = updated[u"results"_s].toArray();
    EXPECT_TRUE(idsOf(results, u"id"_s).contains(u"com.example.notekeeper"_s));
    for (const QJsonValue &result : results) {
        SCOPED_TRACE(QJsonDocument(result.toObject()).toJson(QJsonDocument::Compact).toStdString());
        const bool notekeeper = result[u"id"_s] == u"com.example.notekeeper"_s;
        EXPECT_EQ(result[u"outcome"_s].toString(), notekeeper ? u"updated"_s : u"failed"_s);
        if (notekeeper) {
            EXPECT_TRUE(result[u"reason"_s].isNull());
            EXPECT_TRUE(result[u"detail"_s].isNull());
        } else {
            EXPECT_FALSE(result[u"reason"_s].toString().isEmpty());
            EXPECT_TRUE(result[u"detail"_s].toString().contains(u" couldn’t be updated. "_s));
        }
    }

    const QJsonArray history = updated[u"history"_s].toArray();
    EXPECT_EQ(history.size(), results.size()) << "one entry per job";
    for (const QJsonValue &entry : history) {
        if (entry[u"itemID"_s] != u"com.example.notekeeper"_s)
            continue;
        EXPECT_EQ(entry.toObject(), (QJsonObject{{u"itemID"_s, u"com.example.notekeeper"_s},
                                                 {u"from"_s, u"1.0"_s},
                                                 {u"to"_s, u"2.1"_s},
                                                 {u"source"_s, u"Sparkle"_s},
                                                 {u"trigger"_s, u"you"_s},
                                                 {u"outcome"_s, QJsonObject{{u"updated"_s, QJsonObject()}}}}));
    }
    EXPECT_TRUE(updated[u"notice"_s].toString().startsWith(u"Finished updating 1 "_s))
        << updated[u"notice"_s].toString().toStdString();
}

TEST(InspectModelScan, RollingBackAfterTheUpdateAndUndoingItShowsTheVersionOnDiskEachTime)
{
    const test::InspectorRun run = test::runInspector(
        {u"model-scan"_s, u"--sample"_s, u"--update-all"_s, u"--roll-back"_s, u"com.example.notekeeper"_s, u"--undo"_s},
        300000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject updated = oneDocumentIn(run.out);
    EXPECT_EQ(updated.keys(),
              (QStringList{u"history"_s, u"notice"_s, u"results"_s, u"rollback"_s, u"scan"_s, u"undo"_s}));

    const QJsonObject rollback = updated[u"rollback"_s].toObject();
    EXPECT_EQ(rollback[u"outcome"_s].toString(), u"done"_s) << rollback[u"notice"_s].toString().toStdString();
    EXPECT_EQ(rollback[u"version"_s].toString(), u"1.0"_s);
    EXPECT_TRUE(rollback[u"notice"_s].toString().startsWith(u"Rolled back "_s));
    // The sample keeps no data of Notekeeper: only the app and its settings go back.
    EXPECT_TRUE(rollback[u"notice"_s].toString().contains(u" and its settings to 1.0"_s))
        << rollback[u"notice"_s].toString().toStdString();
    const QJsonObject undo = updated[u"undo"_s].toObject();
    EXPECT_EQ(undo[u"outcome"_s].toString(), u"done"_s) << undo[u"notice"_s].toString().toStdString();
    EXPECT_EQ(undo[u"version"_s].toString(), u"2.1"_s);
    EXPECT_TRUE(undo[u"notice"_s].toString().endsWith(u" is back on 2.1."_s));
}

TEST(InspectModelScan, ARollbackNeedsTheUpdateAndAnUndoNeedsTheRollback)
{
    const QStringList wrong[] = {
        {u"model-scan"_s, u"--sample"_s, u"--roll-back"_s, u"com.example.notekeeper"_s},
        {u"model-scan"_s, u"--sample"_s, u"--update-all"_s, u"--undo"_s},
        {u"model-scan"_s, u"--sample"_s, u"--update-all"_s, u"--roll-back"_s},
    };
    for (const QStringList &arguments : wrong) {
        const test::InspectorRun run = test::runInspector(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(u' ').toStdString();
    }
}

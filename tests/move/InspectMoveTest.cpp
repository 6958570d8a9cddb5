#include "move/MoveFile.h"
#include "move/MoveFileReader.h"

#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/SampleMac.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// The start of a PNG: its signature and header chunk, which is all that tells its size.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    return png + QByteArray(size, 8) + QByteArray("\x08\x06\0\0\0", 5);
}

QJsonObject printed(const InspectorRun &run)
{
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(InspectMove, PrintsAMoveFileWithRoutesOnTheGivenMac)
{
    MoveFile file;
    file.createdAt = *Timestamp::fromIso8601(u"2025-03-14T09:26:53Z");
    file.macName = QStringLiteral("Studio");
    MoveFile::App here;
    here.bundleID = QStringLiteral("com.example.Here");
    here.name = QStringLiteral("Here");
    here.fileName = QStringLiteral("Here.app");
    here.version = QStringLiteral("1.0");
    here.homebrewToken = QStringLiteral("here");
    here.icon = pngHeader(128, 128);
    MoveFile::App away = here;
    away.bundleID = QStringLiteral("com.example.away");
    away.icon = QByteArray("not a png");
    file.apps = {here, away};
    file.tools.homebrew = {QStringLiteral("jq")};
    const QString path = testRoot() + QStringLiteral("/Studio.quillmoss");
    ASSERT_TRUE(writeFile(path, MoveFile::encoded(file)));

    const InspectorRun run = runInspector({QStringLiteral("move-file"), QStringLiteral("read"), path,
                                           QStringLiteral("--installed"), QStringLiteral("com.example.here")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject document = printed(run);
    EXPECT_EQ(document[QStringLiteral("format")], 1);
    EXPECT_EQ(document[QStringLiteral("createdAt")], QStringLiteral("2025-03-14T09:26:53Z"));
    EXPECT_EQ(document[QStringLiteral("brewfile")],
              QStringLiteral("# From Quillmoss, Studio\nbrew \"jq\"\ncask \"here\"\ncask \"here\"\n"));
    EXPECT_TRUE(document[QStringLiteral("settings")][QStringLiteral("theme")].isNull());
    const QJsonArray apps = document[QStringLiteral("apps")].toArray();
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0][QStringLiteral("route")], QStringLiteral("alreadyHere"));
    EXPECT_EQ(apps[1][QStringLiteral("route")], QStringLiteral("canInstall"));
    EXPECT_TRUE(apps[0][QStringLiteral("teamID")].isNull());
    EXPECT_EQ(
        apps[0][QStringLiteral("icon")].toObject(),
        (QJsonObject{{QStringLiteral("bytes"), 29}, {QStringLiteral("width"), 128}, {QStringLiteral("height"), 128}}));
    EXPECT_EQ(apps[1][QStringLiteral("icon")].toObject(), (QJsonObject{{QStringLiteral("bytes"), 9},
                                                                       {QStringLiteral("width"), QJsonValue::Null},
                                                                       {QStringLiteral("height"), QJsonValue::Null}}));
}

TEST(InspectMove, ListsTheToolsTheImportRefusesApart)
{
    MoveFile file;
    file.createdAt = *Timestamp::fromIso8601(u"2025-03-14T09:26:53Z");
    file.macName = QStringLiteral("Studio");
    file.tools = {{QStringLiteral("evil/tap/formula"), QStringLiteral("/tmp/local.rb"),
                   QStringLiteral("https://127.0.0.1:1/x.rb"), QStringLiteral("user/tap/tool"), QStringLiteral("wget")},
                  {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("evil.tgz"), QStringLiteral("JSONStream")},
                  {QStringLiteral("@scope/name")},
                  {QStringLiteral("x.whl"), QStringLiteral("ruff"), QStringLiteral("new\nline")}};
    const QString path = testRoot() + QStringLiteral("/Studio.quillmoss");
    ASSERT_TRUE(writeFile(path, MoveFile::encoded(file)));

    const InspectorRun run = runInspector({QStringLiteral("move-file"), QStringLiteral("read"), path,
                                           QStringLiteral("--taps"), QStringLiteral("user/tap")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject document = printed(run);
    EXPECT_EQ(
        document[QStringLiteral("tools")].toObject(),
        (QJsonObject{{QStringLiteral("homebrew"), QJsonArray{QStringLiteral("user/tap/tool"), QStringLiteral("wget")}},
                     {QStringLiteral("npm"), QJsonArray{QStringLiteral("JSONStream")}},
                     {QStringLiteral("pnpm"), QJsonArray{QStringLiteral("@scope/name")}},
                     {QStringLiteral("uv"), QJsonArray{QStringLiteral("ruff")}}}));
    const auto refused = [](const char *manager, const QString &name, const char *reason) {
        return QJsonObject{{QStringLiteral("manager"), QString::fromLatin1(manager)},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("reason"), QString::fromLatin1(reason)}};
    };
    EXPECT_EQ(document[QStringLiteral("refused")].toArray(),
              (QJsonArray{refused("homebrew", QStringLiteral("evil/tap/formula"), "tapNotAdded"),
                          refused("homebrew", QStringLiteral("/tmp/local.rb"), "notAPackageName"),
                          refused("homebrew", QStringLiteral("https://127.0.0.1:1/x.rb"), "notAPackageName"),
                          refused("npm", QStringLiteral(".."), "notAPackageName"),
                          refused("npm", QStringLiteral("."), "notAPackageName"),
                          refused("npm", QStringLiteral("evil.tgz"), "notAPackageName"),
                          refused("uv", QStringLiteral("x.whl"), "notAPackageName"),
                          refused("uv", QStringLiteral("new\nline"), "notAPackageName")}));
    EXPECT_EQ(document.keys(),
              (QStringList{"apps", "brewfile", "createdAt", "format", "macName", "refused", "settings", "tools"}));

    // Without the Mac's taps, a name from any tap but the official ones is refused too.
    const InspectorRun untapped = runInspector({QStringLiteral("move-file"), QStringLiteral("read"), path});
    ASSERT_EQ(untapped.exitCode, 0) << untapped.err.toStdString();
    EXPECT_EQ(printed(untapped)[QStringLiteral("tools")][QStringLiteral("homebrew")].toArray(),
              QJsonArray{QStringLiteral("wget")});
}

TEST(InspectMove, RefusesAFileOverTheImportsSizeLimit)
{
    MoveFile file;
    file.createdAt = *Timestamp::fromIso8601(u"2025-03-14T09:26:53Z");
    const QByteArray bytes = MoveFile::encoded(file);
    const QString path = testRoot() + QStringLiteral("/large.quillmoss");
    ASSERT_TRUE(writeFile(path, bytes + QByteArray(MoveFileReader::largestFile + 1 - bytes.size(), ' ')));
    const InspectorRun run = runInspector({QStringLiteral("move-file"), QStringLiteral("read"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(printed(run),
              (QJsonObject{{QStringLiteral("error"), QStringLiteral("That file isn’t a Quillmoss export.")}}));
}

TEST(InspectMove, SaysWhenAFileIsNoMoveFile)
{
    const QString path = testRoot() + QStringLiteral("/other.quillmoss");
    ASSERT_TRUE(writeFile(path, R"({"format": 2})"));
    const InspectorRun run = runInspector({QStringLiteral("move-file"), QStringLiteral("read"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(printed(run),
              (QJsonObject{{QStringLiteral("error"), QStringLiteral("That file isn’t a Quillmoss export.")}}));
}

TEST(InspectMove, PlansTheOtherUpdatersChoicesForTheAppsOfAMac)
{
    const std::optional<SampleMac> mac = SampleMac::write(testRoot() + QStringLiteral("/sample"));
    ASSERT_TRUE(mac);
    const QString prefs = testRoot() + QStringLiteral("/prefs.txt");
    ASSERT_TRUE(writeFile(prefs, R"({
        IgnoreApps = ( { bundleID = "com.example.sketchpad"; expires = "never"; } );
        IgnoreUpdates = { "Mapmaker.app" = ( "3.5", "<= 4.0" ); "Absent.app" = "1.0"; };
    })"));
    const InspectorRun run = runInspector({QStringLiteral("macupdater-plan"), QStringLiteral("--prefs"), prefs,
                                           QStringLiteral("--system-root"), mac->systemRoot, QStringLiteral("--home"),
                                           mac->home, QStringLiteral("--now"), QStringLiteral("2025-03-14T09:26:53Z")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(printed(run),
              (QJsonObject{{QStringLiteral("ignore"), QJsonArray{QStringLiteral("com.example.sketchpad")}},
                           {QStringLiteral("skip"),
                            QJsonObject{{QStringLiteral("com.example.mapmaker"), QStringLiteral("4.0")}}}}));

    const InspectorRun none = runInspector({QStringLiteral("macupdater-plan"), QStringLiteral("--home"), mac->home,
                                            QStringLiteral("--system-root"), mac->systemRoot});
    EXPECT_EQ(none.exitCode, 1);
}

#include "move/MoveFile.h"

#include "support/Inspector.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

QJsonObject printed(const InspectorRun &run)
{
    return QJsonDocument::fromJson(run.out).object();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(InspectMoveExport, ExportsTheSampleMacWithItsToolsAndRecordsIt)
{
    const QString root = testRoot();
    const QString out = root + QStringLiteral("/Old Mac");
    const InspectorRun run = runInspector({QStringLiteral("move-file"), QStringLiteral("export"),
                                           QStringLiteral("--sample"), root + QStringLiteral("/mac"), out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject document = printed(run);

    EXPECT_EQ(document[QStringLiteral("file")], out + QStringLiteral(".quillmoss"));
    EXPECT_EQ(document[QStringLiteral("brewfile")], out + QStringLiteral(".Brewfile"));
    const Result<MoveFile, DecodeError> file = MoveFile::decoded(contents(out + QStringLiteral(".quillmoss")));
    ASSERT_TRUE(file);
    EXPECT_EQ(document[QStringLiteral("apps")], file->apps.size());
    EXPECT_GT(file->apps.size(), 10);
    // The stand-in package managers answered the inventory, and their Brewfile lies beside it.
    EXPECT_FALSE(file->tools.homebrew.isEmpty());
    EXPECT_FALSE(file->tools.npm.isEmpty());
    EXPECT_EQ(QString::fromUtf8(contents(out + QStringLiteral(".Brewfile"))), MoveFile::brewfileText(*file));
    for (const MoveFile::App &app : file->apps)
        EXPECT_TRUE(app.icon && app.icon->startsWith("\x89PNG")) << app.bundleID.toStdString();

    const QJsonObject entry = document[QStringLiteral("history")].toObject();
    EXPECT_EQ(entry[QStringLiteral("kind")], QStringLiteral("move"));
    EXPECT_EQ(entry[QStringLiteral("itemID")], QStringLiteral("export"));
    EXPECT_EQ(entry[QStringLiteral("source")], QStringLiteral("Move to a new Mac"));
    EXPECT_EQ(entry[QStringLiteral("outcome")][QStringLiteral("exported")][QStringLiteral("_0")], file->apps.size());
}

TEST(InspectMoveExport, AFolderItCannotWriteInLeavesNoFileAndFails)
{
    const QString root = testRoot();
    const QString out = root + QStringLiteral("/missing/folder/x");
    const InspectorRun run = runInspector({QStringLiteral("move-file"), QStringLiteral("export"),
                                           QStringLiteral("--sample"), root + QStringLiteral("/mac"), out});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(printed(run).contains(QStringLiteral("error")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".quillmoss")));
}

TEST(InspectMoveExport, WantsOneMacAndOnePath)
{
    const QString root = testRoot();
    const QList<QStringList> wrong = {
        {QStringLiteral("--sample"), root + QStringLiteral("/mac")},
        {root + QStringLiteral("/out")},
        {QStringLiteral("--sample"), root + QStringLiteral("/mac"), QStringLiteral("--home"), root,
         root + QStringLiteral("/out")},
        {QStringLiteral("--system-root"), root, root + QStringLiteral("/out")},
        {QStringLiteral("--sample"), root + QStringLiteral("/mac"), root + QStringLiteral("/a"),
         root + QStringLiteral("/b")},
    };
    for (const QStringList &arguments : wrong) {
        const InspectorRun run =
            runInspector(QStringList{QStringLiteral("move-file"), QStringLiteral("export")} + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
    }
}

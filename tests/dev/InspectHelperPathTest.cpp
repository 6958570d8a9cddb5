#include "platform/AccountName.h"
#include "support/Inspector.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(InspectHelperPath, PrintsTheHelpersVerdictOnAPath)
{
    const QString root = test::testRoot() + u"/mac"_s;
    ASSERT_TRUE(QDir().mkpath(root + u"/private/var/folders"_s));
    ASSERT_TRUE(QFile::link(u"private/var"_s, root + u"/var"_s));
    ASSERT_TRUE(test::writeFile(root + u"/private/var/folders/Setup.pkg"_s, "xar!"));
    ASSERT_TRUE(QDir().mkpath(root + u"/Users/someone-else/Applications/Notes.app"_s));
    ASSERT_TRUE(QDir().mkpath(test::testRoot() + u"/opt/Notes.app"_s));
    const auto someone = accountName(65534);

    const struct Case {
        QStringList arguments;
        QJsonObject printed;
    } cases[] = {
        {{u"package"_s, root + u"/var/folders/Setup.pkg"_s},
         {{u"accepted"_s, true}, {u"canonical"_s, u"/private/var/folders/Setup.pkg"_s}, {u"error"_s, QJsonValue()}}},
        {{u"download"_s, root + u"/var/folders/Setup.pkg"_s},
         {{u"accepted"_s, false},
          {u"canonical"_s, u"/private/var/folders/Setup.pkg"_s},
          {u"error"_s, u"The downloaded update is not an application bundle."_s}}},
        {{u"download"_s, test::testRoot() + u"/opt/Notes.app"_s},
         {{u"accepted"_s, false},
          {u"canonical"_s, QJsonValue()},
          {u"error"_s, u"The downloaded update is outside a permitted temporary location."_s}}},
        {{u"destination"_s, root + u"/Users/someone-else/Applications/Notes.app"_s, u"--caller"_s, u"root"_s},
         {{u"accepted"_s, true},
          {u"canonical"_s, u"/Users/someone-else/Applications/Notes.app"_s},
          {u"error"_s, QJsonValue()}}},
        {{u"destination"_s, root + u"/Users/someone-else/Applications/Notes.app"_s, u"--caller"_s,
          someone.value_or(u"nobody"_s)},
         {{u"accepted"_s, false},
          {u"canonical"_s, u"/Users/someone-else/Applications/Notes.app"_s},
          {u"error"_s, u"The application destination is outside a permitted location."_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const test::InspectorRun run =
            test::runInspector(QStringList{u"helper-path"_s} + c.arguments + QStringList{u"--system-root"_s, root});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(run.out).object(), c.printed);
    }

    const test::InspectorRun unknown = test::runInspector(
        {u"helper-path"_s, u"package"_s, root + u"/var/folders/Setup.pkg"_s, u"--caller"_s, u"no-such-account-x"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.out.isEmpty());
}

#include "platform/AppLocator.h"

#include "support/AppBundleBuilder.h"
#include "support/Eventually.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

// A script as the bundle's executable: it leaves a mark where the test looks.
QByteArray marking(const QString &mark)
{
    return "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n";
}

} // namespace

TEST(AppLocator, FindsAppsInTheApplicationFoldersByIdentifierInAnyCase)
{
    const QString applications = systemRoot() + QStringLiteral("/Applications");
    const QString client =
        AppBundleBuilder(QStringLiteral("Client")).identifier(QStringLiteral("com.example.Client")).build(applications);
    const QString tool = AppBundleBuilder(QStringLiteral("Tool"))
                             .identifier(QStringLiteral("com.example.tool"))
                             .build(applications + QStringLiteral("/Utilities"));
    // Deeper folders are not where applications are looked for.
    AppBundleBuilder(QStringLiteral("Nested"))
        .identifier(QStringLiteral("com.example.nested"))
        .build(applications + QStringLiteral("/Group"));

    const auto locator = AppLocator::applicationFolders(SystemPaths(systemRoot()));
    EXPECT_EQ(locator->applicationPath(QStringLiteral("com.example.client")), client);
    EXPECT_EQ(locator->applicationPath(QStringLiteral("com.example.tool")), tool);
    EXPECT_EQ(locator->applicationPath(QStringLiteral("com.example.nested")), std::nullopt);
    EXPECT_EQ(locator->applicationPath(QStringLiteral("com.example.missing")), std::nullopt);
    EXPECT_EQ(locator->applicationPath(QString()), std::nullopt);
}

TEST(AppLocator, OpensOnlyAnExecutableTheBundleHoldsByAPlainName)
{
    const QString applications = systemRoot() + QStringLiteral("/Applications");
    // Beside the bundles, where "../../../outside.sh" from an executable's folder leads.
    const QString outside = applications + QStringLiteral("/outside.sh");
    const QString outsideMark = testRoot() + QStringLiteral("/outside-ran");
    ASSERT_TRUE(writeFile(outside, marking(outsideMark)));
    QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString mark = testRoot() + QStringLiteral("/opened");
    const QString good = AppBundleBuilder(QStringLiteral("Good")).executableBytes(marking(mark)).build(applications);
    const QString climbing =
        AppBundleBuilder(QStringLiteral("Climbing"))
            .set(QStringLiteral("CFBundleExecutable"), PropertyValue(QStringLiteral("../../../outside.sh")))
            .build(applications);
    const QString linked = AppBundleBuilder(QStringLiteral("Linked")).build(applications);
    const QString linkedExecutable = linked + QStringLiteral("/Contents/MacOS/Linked");
    QFile::remove(linkedExecutable);
    ASSERT_TRUE(QFile::link(outside, linkedExecutable));

    const auto locator = AppLocator::applicationFolders(SystemPaths(systemRoot()));
    EXPECT_FALSE(locator->openApplication(climbing));
    EXPECT_FALSE(locator->openApplication(linked));
    EXPECT_FALSE(locator->openApplication(applications + QStringLiteral("/Missing.app")));
    ASSERT_TRUE(locator->openApplication(good));
    EXPECT_TRUE(eventually([&] { return QFileInfo::exists(mark); }));
    EXPECT_FALSE(QFileInfo::exists(outsideMark));
}

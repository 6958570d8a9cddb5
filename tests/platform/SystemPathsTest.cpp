#include "platform/SystemPaths.h"

#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;

namespace {

void writeScript(const QString &path, bool executable = true)
{
    ASSERT_TRUE(test::writeFile(path, "#!/bin/sh\nexit 0\n"));
    auto permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
}

} // namespace

TEST(SystemPaths, ResolvesUnderTheRootAndRefusesEscapes)
{
    const QString root = test::systemRoot();
    struct Case {
        QString root;
        QString macPath;
        QString expected; // empty = refused
    } cases[] = {
        {root, "/Applications", root + "/Applications"},
        {root, "/Library/Application Support/x", root + "/Library/Application Support/x"},
        {root, "/", root},
        {root, "/private/tmp/", root + "/private/tmp"},
        {root, "/a/./b//c", root + "/a/b/c"},
        {root, "/Applications/../Library", root + "/Library"},
        {root, "/..", ""},
        {root, "/../system-sibling", ""},
        {root, "/Applications/../../etc/passwd", ""},
        {root, "/a/b/../../../x", ""},
        {root, "Applications", ""},
        {root, "../Applications", ""},
        {root, "./Applications", ""},
        {root, "", ""},
        {root, QStringLiteral("/Applications/a") + QChar(0) + "b", ""},
        {"/", "/Applications", "/Applications"},
        {"/", "/usr/bin/ditto", "/usr/bin/ditto"},
        {"/", "/", "/"},
        {"/", "/../etc", ""},
        {root + "/", "/Library", root + "/Library"},
        {"", "/Library", "/Library"},
    };
    for (const auto &c : cases) {
        const SystemPaths paths(c.root);
        EXPECT_EQ(paths.resolve(c.macPath), c.expected)
            << "root " << c.root.toStdString() << " path " << c.macPath.toStdString();
    }
}

TEST(SystemPaths, RootComesFromTheEnvironment)
{
    EXPECT_EQ(SystemPaths::fromEnvironment().root(), test::systemRoot());
    {
        test::ScopedEnv unset("QUILLMOSS_SYSTEM_ROOT", std::nullopt);
        EXPECT_EQ(SystemPaths::fromEnvironment().root(), "/");
        EXPECT_EQ(SystemPaths::fromEnvironment().resolve("/Applications"), "/Applications");
    }
    test::ScopedEnv trailing("QUILLMOSS_SYSTEM_ROOT", test::systemRoot() + "//");
    EXPECT_EQ(SystemPaths::fromEnvironment().resolve("/Applications"), test::systemRoot() + "/Applications");
}

TEST(SystemPaths, MacToolsDefaultToTheirMacPathsUnderTheRoot)
{
    const QString root = test::systemRoot();
    const SystemPaths paths = SystemPaths::fromEnvironment();
    struct Case {
        Tool tool;
        QString macPath;
    } cases[] = {
        {Tool::Pkgutil, "/usr/sbin/pkgutil"},
        {Tool::Ditto, "/usr/bin/ditto"},
        {Tool::Installer, "/usr/sbin/installer"},
        {Tool::Hdiutil, "/usr/bin/hdiutil"},
        {Tool::Spctl, "/usr/sbin/spctl"},
        {Tool::Defaults, "/usr/bin/defaults"},
        {Tool::Xattr, "/usr/bin/xattr"},
        {Tool::Osascript, "/usr/bin/osascript"},
        {Tool::Pkgbuild, "/usr/bin/pkgbuild"},
        {Tool::Launchctl, "/bin/launchctl"},
        {Tool::Aa, "/usr/bin/aa"},
        {Tool::Ps, "/bin/ps"},
        {Tool::Lsregister, "/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/"
                           "LaunchServices.framework/Versions/A/Support/lsregister"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(paths.toolPath(c.tool), root + c.macPath) << rawValue(c.tool).toStdString();
}

TEST(SystemPaths, LinuxHelpersAreFoundOnPath)
{
    const QString bin = test::testRoot() + "/bin";
    writeScript(bin + "/7zz");
    writeScript(bin + "/tar");
    writeScript(bin + "/cp");
    writeScript(bin + "/bsdtar");
    const SystemPaths paths = SystemPaths::fromEnvironment();
    {
        test::ScopedEnv path("PATH", bin);
        EXPECT_EQ(paths.toolPath(Tool::SevenZip), bin + "/7zz");
        EXPECT_EQ(paths.toolPath(Tool::Tar), bin + "/tar");
        EXPECT_EQ(paths.toolPath(Tool::Cp), bin + "/cp");
        EXPECT_EQ(paths.toolPath(Tool::Bsdtar), bin + "/bsdtar");
    }
    test::ScopedEnv empty("PATH", test::testRoot() + "/nothing-here");
    EXPECT_EQ(paths.toolPath(Tool::SevenZip), "");
    EXPECT_EQ(paths.toolPath(Tool::Tar), "");
    EXPECT_EQ(paths.toolPath(Tool::Cp), "");
    EXPECT_EQ(paths.toolPath(Tool::Bsdtar), "");
}

TEST(SystemPaths, ToolOverridesComeFromEnvironmentAndSetter)
{
    const QString scripts = test::testRoot() + "/scripts";
    test::ScopedEnv pkgutil("QUILLMOSS_TOOL_PKGUTIL", scripts + "/pkgutil");
    test::ScopedEnv sevenZip("QUILLMOSS_TOOL_7ZZ", scripts + "/7zz");
    test::ScopedEnv brew("QUILLMOSS_TOOL_BREW", scripts + "/brew");
    test::ScopedEnv relative("QUILLMOSS_TOOL_DITTO", "scripts/ditto");

    SystemPaths paths = SystemPaths::fromEnvironment();
    EXPECT_EQ(paths.toolPath(Tool::Pkgutil), scripts + "/pkgutil");
    EXPECT_EQ(paths.toolPath(Tool::SevenZip), scripts + "/7zz");
    EXPECT_EQ(paths.toolPath(Tool::Brew), scripts + "/brew");
    // A relative override could run whatever the working folder holds; the default stays.
    EXPECT_EQ(paths.toolPath(Tool::Ditto), test::systemRoot() + "/usr/bin/ditto");

    EXPECT_TRUE(paths.setToolPath(Tool::Pkgutil, scripts + "/other-pkgutil"));
    EXPECT_EQ(paths.toolPath(Tool::Pkgutil), scripts + "/other-pkgutil");
    EXPECT_FALSE(paths.setToolPath(Tool::Pkgutil, "other-pkgutil"));
    EXPECT_EQ(paths.toolPath(Tool::Pkgutil), scripts + "/other-pkgutil");
    EXPECT_TRUE(paths.setToolPath(Tool::Pkgutil, QString()));
    EXPECT_EQ(paths.toolPath(Tool::Pkgutil), test::systemRoot() + "/usr/sbin/pkgutil");

    // Only fromEnvironment reads the variables; a value built from a root has no overrides.
    const SystemPaths plain(test::systemRoot());
    EXPECT_EQ(plain.toolPath(Tool::Pkgutil), test::systemRoot() + "/usr/sbin/pkgutil");
}

TEST(SystemPaths, BrewIsLookedUpInMacOrder)
{
    const QString root = test::systemRoot();
    const QString silicon = root + "/opt/homebrew/bin/brew";
    const QString intel = root + "/usr/local/bin/brew";
    struct Case {
        const char *name;
        bool silicon;
        bool siliconExecutable;
        bool intel;
        QString expected;
    } cases[] = {
        {"neither", false, false, false, ""},
        {"intel only", false, false, true, intel},
        {"silicon only", true, true, false, silicon},
        {"both", true, true, true, silicon},
        {"silicon not executable", true, false, true, intel},
        {"only a non-executable", true, false, false, ""},
    };
    for (const auto &c : cases) {
        QFile::remove(silicon);
        QFile::remove(intel);
        if (c.silicon)
            writeScript(silicon, c.siliconExecutable);
        if (c.intel)
            writeScript(intel);
        SystemPaths paths(root);
        EXPECT_EQ(paths.brewLookup(), c.expected) << c.name;
        EXPECT_EQ(paths.toolPath(Tool::Brew), c.expected) << c.name;
        ASSERT_TRUE(paths.setToolPath(Tool::Brew, "/elsewhere/brew"));
        EXPECT_EQ(paths.toolPath(Tool::Brew), "/elsewhere/brew") << c.name;
    }
}

TEST(SystemPaths, ToolNamesRoundTrip)
{
    const Tool all[] = {Tool::Brew,       Tool::Pkgutil,  Tool::Ditto,     Tool::SevenZip, Tool::Tar,
                        Tool::Installer,  Tool::Hdiutil,  Tool::Spctl,     Tool::Defaults, Tool::Xattr,
                        Tool::Osascript,  Tool::Pkgbuild, Tool::Launchctl, Tool::Aa,       Tool::Ps,
                        Tool::Lsregister, Tool::Cp,       Tool::Bsdtar};
    QStringList names;
    for (const Tool tool : all) {
        names.append(rawValue(tool));
        EXPECT_EQ(toolFromRawValue(rawValue(tool)), tool) << rawValue(tool).toStdString();
    }
    EXPECT_EQ(names.join(' '), "brew pkgutil ditto 7zz tar installer hdiutil spctl defaults xattr osascript "
                               "pkgbuild launchctl aa ps lsregister cp bsdtar");
    EXPECT_EQ(toolFromRawValue(u"bash"), std::nullopt);
    EXPECT_EQ(toolFromRawValue(u"Brew"), std::nullopt);
}

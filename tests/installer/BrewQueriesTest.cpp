#include "BrewRunFixture.h"
#include "installer/BrewProcess.h"
#include "installer/CaskQueries.h"
#include "installer/PackageProbe.h"
#include "support/Await.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class BrewQueries : public BrewRunFixture
{
protected:
    bool cachedDownloadIsPackage(const QString &token)
    {
        return settle(CaskQueries::cachedDownloadIsPackage(brew.path(), token, clock));
    }
};

const QByteArray info = R"(Warning: something brew says first
{"formulae":[],"casks":[{"token":"example","version":"2.0,45",
 "artifacts":[{"uninstall":[{"pkgutil":"com.example"}]},{"pkg":["Example Installer.pkg"]},{"pkg":[{"choices":[]}]},{"pkg":["Extra.pkg",{"choices":[]}]}]}]}
)";

} // namespace

TEST_F(BrewQueries, IsInstallerPackageReadsTheFirstFourBytes)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file
        bool package;
    };
    const Case cases[] = {
        {"flat package", QByteArray("xar!\0\x1c", 6), true},
        {"zip archive", QByteArray("PK\x03\x04rest", 8), false},
        {"too short", QByteArray("xar"), false},
        {"empty", QByteArray(), false},
        {"missing", std::nullopt, false},
    };
    for (const Case &c : cases) {
        const QString path = testRoot() + u"/file-"_s + QString::fromUtf8(c.name);
        if (c.bytes)
            writeFile(path, *c.bytes);
        EXPECT_EQ(PackageProbe::isInstallerPackage(path) == PackageProbe::Kind::package, c.package) << c.name;
    }
    EXPECT_NE(PackageProbe::isInstallerPackage(testRoot()), PackageProbe::Kind::package) << "a folder";
}

TEST_F(BrewQueries, CachedDownloadIsPackageWhenALineOfBrewsAnswerNamesOne)
{
    const QString package = testRoot() + u"/cache/example--2.0.pkg"_s;
    const QString archive = testRoot() + u"/cache/example--2.0.zip"_s;
    writeFile(package, "xar!\0\x1c\0\x01");
    writeFile(archive, "PK\x03\x04");
    struct Case {
        const char *name;
        QString output;
        int status;
        bool answer;
    };
    const Case cases[] = {
        {"a package", package + u'\n', 0, true},
        {"a zip archive", archive + u'\n', 0, false},
        {"blanks around it, after a missing file", u"/nowhere/else.pkg\n  "_s + package + u" \n"_s, 0, true},
        {"a package, but brew failed", package + u'\n', 1, false},
        {"nothing printed", QString(), 0, false},
    };
    const QStringList arguments = {u"--cache"_s, u"--cask"_s, u"example"_s};
    for (const Case &c : cases) {
        brew.answer({.replies = {{.arguments = arguments, .output = c.output.toUtf8(), .status = c.status}}});
        EXPECT_EQ(cachedDownloadIsPackage(u"example"_s), c.answer) << c.name;
    }
    EXPECT_EQ(brew.calls(), QList<QStringList>(std::size(cases), arguments));
}

TEST_F(BrewQueries, CaskPackagesAndVersionComeFromBrewInfo)
{
    const QStringList arguments = {u"info"_s, u"--cask"_s, u"--json=v2"_s, u"example"_s};
    brew.answer({.replies = {{.arguments = arguments, .output = info}}});
    EXPECT_EQ(settle(CaskQueries::caskPackages(brew.path(), u"example"_s, clock)),
              (QStringList{u"Example Installer.pkg"_s, u"Extra.pkg"_s}));
    EXPECT_EQ(settle(CaskQueries::caskVersion(brew.path(), u"example"_s, clock)), u"2.0,45"_s);

    brew.answer({.replies = {{.arguments = arguments, .output = info, .status = 1}}});
    EXPECT_TRUE(settle(CaskQueries::caskPackages(brew.path(), u"example"_s, clock)).isEmpty());
    EXPECT_EQ(settle(CaskQueries::caskVersion(brew.path(), u"example"_s, clock)), std::nullopt);
    EXPECT_EQ(brew.calls().size(), 4);
}

TEST_F(BrewQueries, ATokenBrewWouldReadAsAnOptionIsNeverPassedOn)
{
    for (const QString &token : {u"--force"_s, u"-v"_s, QString()}) {
        EXPECT_FALSE(cachedDownloadIsPackage(token));
        EXPECT_TRUE(settle(CaskQueries::caskPackages(brew.path(), token, clock)).isEmpty());
        EXPECT_EQ(settle(CaskQueries::caskVersion(brew.path(), token, clock)), std::nullopt);
    }
    EXPECT_TRUE(brew.calls().isEmpty());
}

TEST_F(BrewQueries, HomebrewCacheFolderIsBrewsOwnSettingElseTheUsersCaches)
{
    QProcessEnvironment environment;
    EXPECT_EQ(BrewProcess::homebrewCacheFolder(environment), QDir::homePath() + u"/Library/Caches/Homebrew"_s);
    environment.insert(u"HOMEBREW_CACHE"_s, QString());
    EXPECT_EQ(BrewProcess::homebrewCacheFolder(environment), QDir::homePath() + u"/Library/Caches/Homebrew"_s);
    environment.insert(u"HOMEBREW_CACHE"_s, u"/Volumes/Fast/brew cache/"_s);
    EXPECT_EQ(BrewProcess::homebrewCacheFolder(environment), u"/Volumes/Fast/brew cache"_s);
}

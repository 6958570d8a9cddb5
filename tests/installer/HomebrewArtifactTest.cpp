#include "HomebrewJobFixture.h"
#include "installer/HomebrewArtifactInstall.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray caskWithPackage =
    R"({"token":"example","version":"2.0","artifacts":[{"app":["Example.app"]},{"pkg":["Example Installer.pkg"]}]})";

class HomebrewArtifact : public HomebrewJobFixture
{
protected:
    // brew fetches and names `download` as its cached file.
    void brewDownloaded(const QString &download)
    {
        brew.answer({.replies = {{.arguments = forcedFetch(), .output = "==> Downloading example\n"},
                                 {.arguments = cacheLookup(), .output = download.toUtf8() + "\n"}},
                     .casks = {{u"example"_s, caskWithPackage}}});
    }

    Result<void, UpdateFailure> install(bool keepPrevious = false)
    {
        HomebrewJob cask = job();
        cask.options.keepPrevious = keepPrevious;
        return settle(HomebrewArtifactInstall::install(std::move(cask), services()));
    }
};

} // namespace

TEST_F(HomebrewArtifact, ZipArchivesAndDiskImagesGoToTheDirectInstallerOtherPKFilesAreRefused)
{
    struct Case {
        const char *fileName;
        QByteArray bytes;
        bool archive;
    };
    const Case cases[] = {
        {"example--2.0.ZIP", "PK\x03\x04rest", true},
        {"example--2.0.zip", "PK\x03\x04rest", true},
        {"short.zip", "PK", true},
        {"example--2.0.dmg", "PK\x03\x04rest", false},
        {"example--2.0", "PK\x03\x04rest", false},
        {"example--2.0.pkg", QByteArray("\x78\x01\x73\x0d", 4), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString download = testRoot() + u"/cache/"_s + QString::fromUtf8(c.fileName);
        writeFile(download, c.bytes);
        brewDownloaded(download);
        artifacts.archiveCalls.clear();
        stages.clear();
        const Result<void, UpdateFailure> result = install(true);
        if (!c.archive) {
            ASSERT_TRUE(installError(result));
            EXPECT_EQ(installError(result)->kind, InstallError::Case::unsupportedHomebrewArtifact);
            EXPECT_TRUE(artifacts.archiveCalls.isEmpty());
            continue;
        }
        EXPECT_EQ(describe(result), u"success"_s);
        ASSERT_EQ(artifacts.archiveCalls.size(), 1);
        const FakeCaskArtifacts::ArchiveCall &call = artifacts.archiveCalls.first();
        EXPECT_EQ(call.file, QUrl::fromLocalFile(download));
        EXPECT_EQ(call.app.bundleIdentifier, u"com.example.Example"_s);
        EXPECT_EQ(call.app.name, u"Example"_s);
        EXPECT_EQ(call.app.path, QUrl::fromLocalFile(app));
        EXPECT_EQ(call.app.shortVersion, u"1.0"_s);
        EXPECT_EQ(call.app.buildVersion, std::nullopt);
        EXPECT_EQ(call.app.source, UpdateSource::homebrew);
        EXPECT_TRUE(call.keepPrevious);
        EXPECT_EQ(call.packageHints, QStringList{u"Example Installer.pkg"_s});
        EXPECT_EQ(stages, (QList<UpdateStage>{UpdateStage::downloading, UpdateStage::installing}));
    }
    EXPECT_TRUE(kept.calls().isEmpty()) << "the direct installer keeps the previous version itself";
}

TEST_F(HomebrewArtifact, AnAppThatCannotBeReadIsInstalledOverAsVersionZero)
{
    const QString download = testRoot() + u"/cache/example--2.0.zip"_s;
    writeFile(download, "PK\x03\x04");
    brewDownloaded(download);
    ASSERT_TRUE(QFile::remove(app + u"/Contents/Info.plist"_s));
    EXPECT_EQ(describe(install()), u"success"_s);
    ASSERT_EQ(artifacts.archiveCalls.size(), 1);
    EXPECT_EQ(artifacts.archiveCalls.first().app.shortVersion, u"0"_s);
    EXPECT_EQ(artifacts.archiveCalls.first().app.name, u"Example"_s);
}

TEST_F(HomebrewArtifact, AFailedFetchOrNoDownloadFoundIsBrewsFailure)
{
    brew.answer(
        {.replies = {
             {.arguments = forcedFetch(), .output = "Error: Download failed on Cask 'example'\n", .status = 1}}});
    EXPECT_EQ(describe(install()), u"Error: Download failed on Cask 'example'"_s);
    EXPECT_EQ(brew.calls(), QList<QStringList>{forcedFetch()});

    brewDownloaded(testRoot() + u"/cache/gone.zip"_s);
    EXPECT_EQ(describe(install()),
              u"Homebrew downloaded example, but Quillmoss could not find the installer artifact."_s);
    EXPECT_TRUE(artifacts.archiveCalls.isEmpty());
}

TEST_F(HomebrewArtifact, APackageGoesThroughTheHelperWithThePreviousVersionArchivedEitherWay)
{
    ASSERT_TRUE(startHelper());
    const QString package = testRoot() + u"/cache/example--2.0.pkg"_s;
    writeFile(package, "xar!\0\x1c\0\x01");
    brewDownloaded(package);

    EXPECT_EQ(describe(install(false)), u"success"_s);
    QStringList calls = kept.calls();
    ASSERT_EQ(calls.size(), 2) << calls.join(u", ").toStdString();
    EXPECT_TRUE(calls[0].startsWith(u"archive "_s));
    EXPECT_TRUE(calls[1].startsWith(u"remove "_s) && !calls[1].endsWith(u" none"_s));
    const QList<QJsonObject> frames = helper.frames();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_TRUE(QJsonDocument(frames.last()).toJson().contains(package.toUtf8())) << "the helper got the package";

    EXPECT_EQ(describe(install(true)), u"success"_s);
    calls = kept.calls().mid(2);
    ASSERT_EQ(calls.size(), 3) << calls.join(u", ").toStdString();
    EXPECT_TRUE(calls[0].startsWith(u"archive "_s));
    EXPECT_TRUE(calls[1].startsWith(u"snapshot "_s));
    EXPECT_TRUE(calls[2].startsWith(u"commit "_s));
    EXPECT_EQ(stages.count(UpdateStage::installing), 2);

    // The helper's refusal is the error, and the staged copy goes.
    helper.setScript({.action = TestHelperScript::Action::error, .message = u"The package is damaged."_s});
    const Result<void, UpdateFailure> refused = install(true);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<PrivilegedCommand::Failure>(refused.error()));
    calls = kept.calls().mid(5);
    ASSERT_EQ(calls.size(), 3) << calls.join(u", ").toStdString();
    EXPECT_TRUE(calls[2].startsWith(u"remove "_s));
    EXPECT_TRUE(artifacts.archiveCalls.isEmpty());
}

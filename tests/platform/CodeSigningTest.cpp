#include "platform/StaticCode.h"
#include "platform/TrustStore.h"

#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace quillmoss;
using test::AppBundleBuilder;

namespace {

const QString team = QStringLiteral("ABCDE12345");
const QString signer = QStringLiteral("Developer ID Application: Sample Maker (ABCDE12345)");

using test::readFile;
using test::writeFile;

const QString sealPath = QStringLiteral("/Contents/_CodeSignature/QuillmossSeal.json");

void addMode(const QString &path, mode_t bits)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), (info.st_mode & 07777) | bits), 0);
}

void removeMode(const QString &path, mode_t bits)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), info.st_mode & 07777 & ~bits), 0);
}

// Rewrites the seal's JSON, leaving its signature as it was.
void editSeal(const QString &app, const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject seal = QJsonDocument::fromJson(readFile(app + sealPath)).object();
    ASSERT_FALSE(seal.isEmpty());
    edit(seal);
    writeFile(app + sealPath, QJsonDocument(seal).toJson());
}

// Edits the seal's entry of the bundle's executable.
void editEntry(QJsonObject &seal, const std::function<void(QJsonObject &)> &edit)
{
    QJsonArray files = seal.value(QStringLiteral("files")).toArray();
    for (qsizetype i = 0; i < files.size(); ++i) {
        QJsonObject entry = files[i].toObject();
        if (entry.value(QStringLiteral("path")) == QStringLiteral("Contents/MacOS/Sample")) {
            edit(entry);
            files[i] = entry;
        }
    }
    seal.insert(QStringLiteral("files"), files);
}

class CodeSigningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.createKey(QStringLiteral("maker"), SealAnchor::developer, team));
        ASSERT_TRUE(store.createKey(QStringLiteral("apple"), SealAnchor::apple));
    }

    // A fresh bundle with a resource, an internal link and an empty folder, under its own folder.
    QString buildBundle(const QString &folderName = QStringLiteral("apps"))
    {
        const QString folder = test::testRoot() + u'/' + folderName;
        QDir().mkpath(folder);
        const QString app = AppBundleBuilder(QStringLiteral("Sample"))
                                .resource(QStringLiteral("en.lproj/Main.strings"), "\"a\" = \"b\";")
                                .resource(QStringLiteral("icon.icns"), QByteArray(5000, 'i'))
                                .build(folder);
        QFile::link(QStringLiteral("Resources/icon.icns"), app + QStringLiteral("/Contents/IconLink"));
        QDir().mkpath(app + QStringLiteral("/Contents/PlugIns"));
        return app;
    }

    CodeSigner::Identity developerIdentity() const
    {
        return {QStringLiteral("com.example.Sample"), team, signer, true};
    }

    void sealWithMaker(const QString &path)
    {
        const auto signedResult = CodeSigner::sign(path, developerIdentity(), store, QStringLiteral("maker"));
        ASSERT_TRUE(signedResult) << signedResult.error().toStdString();
    }

    CodeSignStatus validity(const QString &path, quint32 flags = CodeSignFlags::checkAllArchitectures) const
    {
        const auto code = StaticCode::create(path, store);
        return code ? code->checkValidity(flags) : CodeSignStatus::signatureFailed;
    }

    TrustStore store{test::testRoot() + QStringLiteral("/trust")};
};

} // namespace

TEST_F(CodeSigningTest, SealedBundleIsValidWithItsTeamAndSigner)
{
    const QString app = buildBundle();
    sealWithMaker(app);

    EXPECT_TRUE(QFile::exists(app + QStringLiteral("/Contents/_CodeSignature/QuillmossSeal.json")));
    EXPECT_EQ(validity(app), CodeSignStatus::valid);
    const auto information = StaticCode::create(app, store)->copySigningInformation();
    ASSERT_TRUE(information);
    EXPECT_EQ(information->identifier, QStringLiteral("com.example.Sample"));
    EXPECT_EQ(information->teamIdentifier, team);
    EXPECT_EQ(information->certificates, QStringList{signer});
    EXPECT_EQ(information->anchor, SealAnchor::developer);
    EXPECT_TRUE(information->notarized);
}

TEST_F(CodeSigningTest, AnyChangeToTheFilesOrTheSealMakesItInvalid)
{
    const QString executable = QStringLiteral("/Contents/MacOS/Sample");
    const QString resource = QStringLiteral("/Contents/Resources/icon.icns");
    const struct Case {
        const char *name;
        std::function<void(const QString &app)> change;
        CodeSignStatus expected;
    } cases[] = {
        {"nothing", [](const QString &) {}, CodeSignStatus::valid},
        {"one byte of the executable",
         [&](const QString &app) {
             QByteArray bytes = readFile(app + executable);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
             writeFile(app + executable, bytes);
         },
         CodeSignStatus::badResource},
        {"set-user-id added to the executable", [&](const QString &app) { addMode(app + executable, S_ISUID); },
         CodeSignStatus::badResource},
        {"set-group-id added to the executable", [&](const QString &app) { addMode(app + executable, S_ISGID); },
         CodeSignStatus::badResource},
        {"execute bit removed from the executable",
         [&](const QString &app) { removeMode(app + executable, S_IXUSR | S_IXGRP | S_IXOTH); },
         CodeSignStatus::badResource},
        {"execute bit added to a resource", [&](const QString &app) { addMode(app + resource, S_IXUSR); },
         CodeSignStatus::badResource},
        {"sticky bit added to a folder",
         [](const QString &app) { addMode(app + QStringLiteral("/Contents/Resources"), S_ISVTX); },
         CodeSignStatus::badResource},
        {"an empty folder added",
         [](const QString &app) { QDir().mkpath(app + QStringLiteral("/Contents/Resources/Empty")); },
         CodeSignStatus::badResource},
        {"an empty folder removed", [](const QString &app) { QDir().rmdir(app + QStringLiteral("/Contents/PlugIns")); },
         CodeSignStatus::badResource},
        {"an added file", [](const QString &app) { writeFile(app + QStringLiteral("/Contents/MacOS/extra"), "x"); },
         CodeSignStatus::badResource},
        {"an added file beside the seal",
         [](const QString &app) { writeFile(app + QStringLiteral("/Contents/_CodeSignature/extra"), "x"); },
         CodeSignStatus::badResource},
        {"a removed file", [](const QString &app) { QFile::remove(app + QStringLiteral("/Contents/Info.plist")); },
         CodeSignStatus::badResource},
        {"a file turned into a link",
         [](const QString &app) {
             // The same bytes, reached through a link from outside the bundle.
             const QString path = app + QStringLiteral("/Contents/Info.plist");
             const QString copy = app + QStringLiteral(".Info.plist");
             writeFile(copy, readFile(path));
             QFile::remove(path);
             QFile::link(copy, path);
         },
         CodeSignStatus::badResource},
        {"a link pointed elsewhere",
         [](const QString &app) {
             const QString link = app + QStringLiteral("/Contents/IconLink");
             QFile::remove(link);
             QFile::link(QStringLiteral("Resources/en.lproj"), link);
         },
         CodeSignStatus::badResource},
        {"the team rewritten in the seal",
         [](const QString &app) {
             const QString path = app + sealPath;
             writeFile(path, readFile(path).replace("ABCDE12345", "ZZZZZ99999"));
         },
         CodeSignStatus::signatureFailed},
        {"the seal cut short", [](const QString &app) { writeFile(app + sealPath, readFile(app + sealPath).left(40)); },
         CodeSignStatus::signatureFailed},
        {"an extra member in the seal",
         [](const QString &app) {
             editSeal(app,
                      [](QJsonObject &seal) { seal.insert(QStringLiteral("entitlements"), QStringLiteral("all")); });
         },
         CodeSignStatus::signatureFailed},
        {"an extra member in an entry of the seal",
         [](const QString &app) {
             editSeal(app, [](QJsonObject &seal) {
                 editEntry(seal, [](QJsonObject &entry) { entry.insert(QStringLiteral("owner"), 0); });
             });
         },
         CodeSignStatus::signatureFailed},
        {"a member missing from the seal",
         [](const QString &app) { editSeal(app, [](QJsonObject &seal) { seal.remove(QStringLiteral("notarized")); }); },
         CodeSignStatus::signatureFailed},
        {"a mode missing from an entry of the seal",
         [](const QString &app) {
             editSeal(app, [](QJsonObject &seal) {
                 editEntry(seal, [](QJsonObject &entry) { entry.remove(QStringLiteral("mode")); });
             });
         },
         CodeSignStatus::signatureFailed},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString app = buildBundle(QStringLiteral("case%1").arg(index++));
        sealWithMaker(app);
        ASSERT_EQ(validity(app), CodeSignStatus::valid);
        c.change(app);
        EXPECT_EQ(validity(app), c.expected);
    }
}

TEST_F(CodeSigningTest, KeyOutsideTheTrustStoreOrUnderAnotherAnchorIsNotTrusted)
{
    const TrustStore elsewhere(test::testRoot() + QStringLiteral("/other-trust"));
    ASSERT_TRUE(elsewhere.createKey(QStringLiteral("maker"), SealAnchor::developer, team));
    const QString app = buildBundle();
    ASSERT_TRUE(CodeSigner::sign(app, developerIdentity(), elsewhere, QStringLiteral("maker")));

    EXPECT_EQ(validity(app), CodeSignStatus::signatureUntrusted);
    EXPECT_FALSE(StaticCode::create(app, store)->copySigningInformation());

    // The same key, now listed as Apple's: a seal made as a developer's no longer matches it.
    const QString anotherApp = buildBundle(QStringLiteral("another"));
    sealWithMaker(anotherApp);
    const QString entry = store.folder() + QStringLiteral("/maker.json");
    writeFile(entry, readFile(entry).replace("\"developer\"", "\"apple\""));
    EXPECT_EQ(validity(anotherApp), CodeSignStatus::signatureUntrusted);
}

TEST_F(CodeSigningTest, NoSealIsNotSignedAndCarriesNoFacts)
{
    const QString app = buildBundle();
    const auto code = StaticCode::create(app, store);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->checkValidity(CodeSignFlags::checkAllArchitectures), CodeSignStatus::notSigned);
    EXPECT_EQ(statusCode(code->checkValidity()), -67062);
    EXPECT_FALSE(code->copySigningInformation());

    EXPECT_FALSE(StaticCode::create(test::testRoot() + QStringLiteral("/missing.app"), store));
    EXPECT_FALSE(StaticCode::create(QString(), store));
}

TEST_F(CodeSigningTest, AdHocSealIsValidWithoutTeamOrSigner)
{
    const QString app = buildBundle();
    ASSERT_TRUE(CodeSigner::signAdHoc(app, QStringLiteral("com.example.Sample")));

    EXPECT_EQ(validity(app), CodeSignStatus::valid);
    const auto information = StaticCode::create(app, store)->copySigningInformation();
    ASSERT_TRUE(information);
    EXPECT_EQ(information->anchor, SealAnchor::adHoc);
    EXPECT_FALSE(information->teamIdentifier);
    EXPECT_TRUE(information->certificates.isEmpty());

    writeFile(app + QStringLiteral("/Contents/MacOS/extra"), "x");
    EXPECT_EQ(validity(app), CodeSignStatus::badResource);
}

TEST_F(CodeSigningTest, SkippingResourcesStillChecksEverythingElse)
{
    const QString app = buildBundle();
    sealWithMaker(app);
    writeFile(app + QStringLiteral("/Contents/Resources/icon.icns"), "changed");

    EXPECT_EQ(validity(app, CodeSignFlags::doNotValidateResources), CodeSignStatus::valid);
    EXPECT_EQ(validity(app, CodeSignFlags::checkAllArchitectures), CodeSignStatus::badResource);

    writeFile(app + QStringLiteral("/Contents/MacOS/Sample"), "changed");
    EXPECT_EQ(validity(app, CodeSignFlags::doNotValidateResources), CodeSignStatus::badResource);
}

TEST_F(CodeSigningTest, LinksAreSealedByTargetNotFollowed)
{
    const QString outside = test::testRoot() + QStringLiteral("/outside.txt");
    writeFile(outside, "before");
    const QString app = buildBundle();
    ASSERT_TRUE(QFile::link(outside, app + QStringLiteral("/Contents/Outside")));
    sealWithMaker(app);

    writeFile(outside, "after");
    EXPECT_EQ(validity(app), CodeSignStatus::valid);
    QFile::remove(outside);
    EXPECT_EQ(validity(app), CodeSignStatus::valid);
}

TEST_F(CodeSigningTest, SingleFileCarriesItsSealAtItsEnd)
{
    const QString package = test::testRoot() + QStringLiteral("/Sample.pkg");
    const QByteArray content = QByteArray("xar!") + QByteArray(3000, 'p');
    writeFile(package, content);
    const auto code = StaticCode::create(package, store);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->checkValidity(), CodeSignStatus::notSigned);

    sealWithMaker(package);
    EXPECT_TRUE(readFile(package).startsWith(content));
    EXPECT_EQ(code->checkValidity(), CodeSignStatus::valid);
    EXPECT_EQ(code->copySigningInformation()->teamIdentifier, team);

    // Signing again replaces the seal instead of sealing the old one.
    const qint64 sealedSize = QFileInfo(package).size();
    sealWithMaker(package);
    EXPECT_EQ(QFileInfo(package).size(), sealedSize);
    EXPECT_EQ(code->checkValidity(), CodeSignStatus::valid);

    QByteArray bytes = readFile(package);
    bytes[10] = 'q';
    writeFile(package, bytes);
    EXPECT_EQ(code->checkValidity(), CodeSignStatus::badResource);

    // A trailer that claims more bytes than the file holds is a broken seal, not a missing one.
    QByteArray broken = content;
    broken.append(QByteArray::fromHex("00000000ffffffff")).append("QMSEAL\0\1", 8);
    writeFile(package, broken);
    EXPECT_EQ(code->checkValidity(), CodeSignStatus::signatureFailed);
}

TEST_F(CodeSigningTest, RequirementIsCheckedAfterTheSeal)
{
    const QString app = buildBundle();
    sealWithMaker(app);
    const auto code = StaticCode::create(app, store);
    const auto sameTeam = CodeRequirement::parse(
        QStringLiteral("anchor apple generic and certificate leaf[subject.OU] = \"ABCDE12345\""));
    const auto appleOnly = CodeRequirement::parse(QStringLiteral("anchor apple"));
    ASSERT_TRUE(sameTeam && appleOnly);

    EXPECT_EQ(code->checkValidity(CodeSignFlags::checkAllArchitectures, &*sameTeam), CodeSignStatus::valid);
    EXPECT_EQ(code->checkValidity(CodeSignFlags::doNotValidateResources, &*appleOnly),
              CodeSignStatus::requirementFailed);

    const QString appleApp = buildBundle(QStringLiteral("apple"));
    ASSERT_TRUE(CodeSigner::sign(
        appleApp, {QStringLiteral("com.apple.Sample"), std::nullopt, QStringLiteral("Software Signing"), false}, store,
        QStringLiteral("apple")));
    const auto appleCode = StaticCode::create(appleApp, store);
    EXPECT_EQ(appleCode->checkValidity(CodeSignFlags::doNotValidateResources, &*appleOnly), CodeSignStatus::valid);
    EXPECT_EQ(appleCode->checkValidity(CodeSignFlags::checkAllArchitectures, &*sameTeam),
              CodeSignStatus::requirementFailed);
    EXPECT_FALSE(appleCode->copySigningInformation()->teamIdentifier);
}

TEST_F(CodeSigningTest, SigningRefusesWhatItCannotVouchFor)
{
    const QString app = buildBundle();
    CodeSigner::Identity noTeam = developerIdentity();
    noTeam.teamIdentifier.reset();
    EXPECT_FALSE(CodeSigner::sign(app, noTeam, store, QStringLiteral("maker")));
    EXPECT_FALSE(CodeSigner::sign(app, developerIdentity(), store, QStringLiteral("nobody")));
    EXPECT_FALSE(CodeSigner::sign(test::testRoot() + QStringLiteral("/missing.app"), developerIdentity(), store,
                                  QStringLiteral("maker")));
    EXPECT_FALSE(store.createKey(QStringLiteral("maker"), SealAnchor::developer));
    EXPECT_FALSE(store.createKey(QStringLiteral("../escape"), SealAnchor::developer));

    const QString fifo = app + QStringLiteral("/Contents/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(CodeSigner::sign(app, developerIdentity(), store, QStringLiteral("maker")));
    EXPECT_EQ(validity(app), CodeSignStatus::notSigned);
}

TEST_F(CodeSigningTest, PrivateKeysAreReadableByTheOwnerOnly)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(store.folder() + QStringLiteral("/maker.secret")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CodeSigningTest, ContentsReachedThroughALinkIsNotVouchedFor)
{
    // A genuine sealed bundle, and a second one whose Contents is a link to the first's.
    const QString genuine = buildBundle();
    sealWithMaker(genuine);
    const QString shell = test::testRoot() + QStringLiteral("/shell/Sample.app");
    QDir().mkpath(shell);
    ASSERT_TRUE(QFile::link(genuine + QStringLiteral("/Contents"), shell + QStringLiteral("/Contents")));

    EXPECT_EQ(validity(shell), CodeSignStatus::notSigned);
    EXPECT_FALSE(StaticCode::create(shell, store)->copySigningInformation());
}

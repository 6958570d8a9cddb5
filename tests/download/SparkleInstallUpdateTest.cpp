/*
 * Runs whole updates, from the offer in a feed to the replaced app on disk, against a local
 * server. A typical test packs a new bundle with download, publishes the bytes with serve, lets
 * signedUpdate make a valid offer, then bends one detail and calls install. The outcome is read as
 * text through describe, and its effects through the installed version and seal, the reported
 * stages, the kept versions, the ledger and the work folders. A successful install changes the app
 * on disk, so loops that go on after one must put version 1.0 back.
 */
#include "download/SparkleInstallUpdate.h"

#include "DirectInstallFixture.h"
#include "core/FileTree.h"
#include "download/SparkleInstallWorkFolder.h"
#include "platform/SystemPaths.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/DiskImageBuilder.h"
#include "support/FakeTools.h"
#include "support/SigningKey.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocale>

#include <functional>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// Error texts are asked for in a fixed language, so comparisons do not depend on the settings of
// the machine.
const QLocale english(QLocale::English, QLocale::UnitedStates);

class SparkleInstallUpdateTest : public DirectInstallFixture
{};

} // namespace

TEST_F(SparkleInstallUpdateTest, ASignedDownloadOfEachFormatIsInstalledAndItsPreviousVersionKept)
{
    const QString bundle = newBundle(u"2.0"_s);
    // An untouched copy of version 1.0, taken before the first install replaces it, from which
    // each round restores the app.
    const QString original = testRoot() + u"/original.app"_s;
    ASSERT_TRUE(FileTree::copyItem(app.path.toLocalFile(), original));
    for (const char *format : {"zip", "tar.gz", "dmg"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = download(bundle, QString::fromLatin1(format));
        const QUrl url = serve(u"/Example-2.0."_s + QString::fromLatin1(format), bytes);
        // The list grows across installs, so it is emptied for each format to show that one update
        // reports "installing" once.
        stages.clear();

        ASSERT_EQ(describe(install(signedUpdate(url, bytes))), u"installed"_s);
        EXPECT_EQ(installedVersion(), u"2.0"_s);
        EXPECT_TRUE(installedSealValid());
        EXPECT_EQ(stages, QStringList{u"installing"_s});
        const std::optional<DownloadLedger::Record> record = ledger.take(app.bundleIdentifier);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->url, url);
        // The ledger holds the digest of the bytes as downloaded, the archive itself and not the
        // app inside it, in lower-case hex.
        EXPECT_EQ(record->sha256,
                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(workFolders(), QStringList());
        // Put 1.0 back for the next format.
        QDir(app.path.toLocalFile()).removeRecursively();
        ASSERT_TRUE(FileTree::copyItem(original, app.path.toLocalFile()));
    }
    // Three installs each replaced a 1.0, yet one kept version remains: replacing the same version
    // again adds no further copy.
    EXPECT_EQ(keptVersions(), 1);
}

TEST_F(SparkleInstallUpdateTest, SignaturesAndDigestsDecideBeforeAnythingIsInstalled)
{
    // An absent signature and a wrong one have separate texts, so the cases below also tell which
    // check refused the update.
    const QString missing = u"The update isn’t signed by the developer, so Quillmoss didn’t install it."_s;
    const QString bad = SparkleInstall::Failure(SparkleInstall::Failure::Case::badSignature).errorDescription(english);
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    const QUrl url = serve(u"/Example.zip"_s, bytes);
    const SigningKey tauriKey;
    // Changes the second-last character to A, or to B where it already is A, so the length stays
    // and the digest differs in every case. A lower-case a turned into A counts as a change too,
    // because digests are compared with regard to letter case, as the upper-case row shows.
    const auto offByOne = [](QString digest) {
        digest[digest.size() - 2] = digest.at(digest.size() - 2) == u'A' ? u'B' : u'A';
        return digest;
    };

    // Each change is made to a fresh, valid offer, so nothing but that one detail can be the cause
    // of the refusal. The signature over other bytes comes from the right key, and the Tauri one
    // covers the right bytes but comes from a key made on the spot, so both halves of a signature
    // check are tried.
    const struct {
        const char *name;
        std::function<void(AvailableUpdate &)> change;
        QString expected;
    } cases[] = {
        {"no signature on the item", [](AvailableUpdate &u) { u.edSignature.reset(); }, missing},
        {"a signature over other bytes",
         [&](AvailableUpdate &u) { u.edSignature = QString::fromLatin1(edKey.sign("other").toBase64()); }, bad},
        {"a signature that is no base64", [](AvailableUpdate &u) { u.edSignature = u"not base64!"_s; }, bad},
        {"a SHA-512 off by one character", [&](AvailableUpdate &u) { u.sha512 = offByOne(*u.sha512); }, bad},
        {"a SHA-256 off by one character", [&](AvailableUpdate &u) { u.sha256 = offByOne(*u.sha256); }, bad},
        {"a SHA-256 in upper case", [](AvailableUpdate &u) { u.sha256 = u.sha256->toUpper(); }, bad},
        {"a Tauri signature by another key",
         [&](AvailableUpdate &u) {
             u.via = UpdateSource::tauriFeed;
             u.tauriPublicKey = tauriKey.minisignPublicKey();
             u.tauriSignature = SigningKey().minisignSignature(bytes, "timestamp:1\tversion:2.0");
         },
         bad},
    };
    for (const auto &c : cases) {
        AvailableUpdate update = signedUpdate(url, bytes);
        c.change(update);
        EXPECT_EQ(describe(install(update)), c.expected) << c.name;
        EXPECT_EQ(installedVersion(), u"1.0"_s) << c.name;
    }
    // Checked once after all the cases: had any of them got as far as installing, a stage, a kept
    // version or a work folder would show here.
    EXPECT_TRUE(stages.isEmpty());
    EXPECT_EQ(keptVersions(), 0);
    EXPECT_EQ(workFolders(), QStringList());

    // A Tauri update that names a delta cannot be checked at all: nothing is fetched.
    const qsizetype requests = server.requests().size();
    AvailableUpdate tauri = signedUpdate(url, bytes);
    tauri.via = UpdateSource::tauriFeed;
    tauri.tauriPublicKey = tauriKey.minisignPublicKey();
    tauri.tauriSignature = tauriKey.minisignSignature(bytes, "timestamp:1\tversion:2.0");
    tauri.deltaURL = serve(u"/Example.delta"_s, "patch");
    // The Tauri signature is valid for the full download, but the offer also names a delta that
    // has no signature of its own, so the text is the one for an unsigned update.
    EXPECT_EQ(describe(install(tauri)), missing);
    EXPECT_EQ(server.requests().size(), requests);

    // Signed as the feed says, it installs.
    tauri.deltaURL.reset();
    EXPECT_EQ(describe(install(tauri)), u"installed"_s);
}

TEST_F(SparkleInstallUpdateTest, AnAppWithoutAKeyTakesTheDownloadUnsigned)
{
    // Without a public key in the installed app there is nothing to check a signature against, so
    // its absence is no error. The digests are cleared too, which leaves the offer with no check
    // on the downloaded bytes.
    app.publicEDKey.reset();
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"tar.gz"_s);
    AvailableUpdate update = signedUpdate(serve(u"/Example.tar.gz"_s, bytes), bytes);
    update.edSignature.reset();
    update.sha512.reset();
    update.sha256.reset();
    EXPECT_EQ(describe(install(update)), u"installed"_s);
    EXPECT_EQ(installedVersion(), u"2.0"_s);
}

TEST_F(SparkleInstallUpdateTest, AnUpdateSweepsLeftoversBesideItsAppBeforeItMakesItsWorkFolder)
{
    QStringList swept;
    // The order is checked inside the callback, since after the install the work folder is gone
    // and would tell nothing. The parameter is taken by value so that the coroutine holds its own
    // copy.
    sweepLeftovers = [&](QString appFolder) -> QCoro::Task<void> {
        EXPECT_TRUE(workFolders().isEmpty());
        swept.append(appFolder);
        co_return;
    };
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    EXPECT_EQ(describe(install(signedUpdate(serve(u"/Example.zip"_s, bytes), bytes))), u"installed"_s);
    // One entry means one sweep per update, in the folder that holds the app.
    EXPECT_EQ(swept, QStringList{applications});
}

TEST_F(SparkleInstallUpdateTest, AnotherTeamsBundleLeavesTheInstalledAppAsItWas)
{
    // The download carries a valid feed signature and right digests, so it passes those checks; it
    // is the team in the bundle's own signature, ZZZ999, that gets it refused.
    const QByteArray bytes = download(newBundle(u"2.0"_s, u"ZZZ999"_s, u"Other Dev"_s), u"zip"_s);
    const QString data = app.path.toLocalFile() + u"/Contents/Resources/data.txt"_s;
    EXPECT_EQ(describe(install(signedUpdate(serve(u"/Example.zip"_s, bytes), bytes))),
              u"The update is signed by Other Dev (ZZZ999), not the developer of the installed copy."_s);
    EXPECT_EQ(installedVersion(), u"1.0"_s);
    EXPECT_TRUE(installedSealValid());
    // Version, seal and a resource file are looked at together, so that a partly replaced bundle
    // would be noticed as well.
    EXPECT_EQ(readFile(data), "1.0 data");
    EXPECT_EQ(keptVersions(), 0);
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(SparkleInstallUpdateTest, ADeltaIsTriedFirstAndAFailedOneFallsBackToTheFullDownload)
{
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    const QUrl full = serve(u"/Example.zip"_s, bytes);
    // Offers the same full download next to a delta for the given version. The patch bytes are the
    // Info.plist of a bundle built with that version, and they are signed apart from the full
    // archive, so the two can pass or fail independently.
    const auto withDelta = [&](const QString &version, std::optional<QByteArray> signature = std::nullopt) {
        const QByteArray patch = readFile(AppBundleBuilder(u"Example"_s)
                                              .identifier(app.bundleIdentifier)
                                              .shortVersion(version)
                                              .build(testRoot() + u"/patches/"_s + version)
                                          + u"/Contents/Info.plist"_s);
        AvailableUpdate update = signedUpdate(full, bytes);
        update.deltaURL = serve(u"/Example-"_s + version + u".delta"_s, patch);
        update.deltaEdSignature = QString::fromLatin1(signature.value_or(edKey.sign(patch)).toBase64());
        return update;
    };
    // Requests add up over the whole test, so a count of 0 after the second install also covers
    // the first.
    const auto fullRequests = [&] {
        qsizetype count = 0;
        for (const LoopbackRequest &request : server.requests())
            count += request.path == u"/Example.zip" ? 1 : 0;
        return count;
    };

    // A delta that patches to a lower version is refused; the full download is not tried.
    EXPECT_EQ(describe(install(withDelta(u"1.9"_s))),
              InstallError::notPublished(u"2.0"_s, u"1.9"_s).errorDescription(english).value());
    EXPECT_EQ(fullRequests(), 0);
    EXPECT_EQ(installedVersion(), u"1.0"_s);

    // A good delta is all it takes; the ledger names it.
    AvailableUpdate patched = withDelta(u"2.0"_s);
    EXPECT_EQ(describe(install(patched)), u"installed"_s);
    EXPECT_EQ(fullRequests(), 0);
    EXPECT_EQ(installedVersion(), u"2.0"_s);
    EXPECT_TRUE(installedSealValid());
    // The record must name the file that was really used, here the delta and not the full archive
    // in the same offer.
    EXPECT_EQ(ledger.take(app.bundleIdentifier)->url, *patched.deltaURL);
}

TEST_F(SparkleInstallUpdateTest, ADeltaWithABadSignatureFallsBackToTheFullDownload)
{
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    AvailableUpdate update = signedUpdate(serve(u"/Example.zip"_s, bytes), bytes);
    update.deltaURL = serve(u"/Example.delta"_s, "patch");
    // The key is right but the signed bytes are others, so the delta fails its signature check
    // before its meaningless content matters.
    update.deltaEdSignature = QString::fromLatin1(edKey.sign("another patch").toBase64());
    EXPECT_EQ(describe(install(update)), u"installed"_s);
    EXPECT_EQ(installedVersion(), u"2.0"_s);
    // The user sees a plain success, so the log is where the failed delta and its reason can be
    // found.
    EXPECT_EQ(
        logLines(u"Delta update failed; falling back to full download: "_s),
        QStringList{u"Delta update failed; falling back to full download: "_s
                    + SparkleInstall::Failure(SparkleInstall::Failure::Case::badSignature).errorDescription(english)});
    EXPECT_EQ(ledger.take(app.bundleIdentifier)->url, *update.downloadURL);
    // One stage only: the delta that was turned down never reached the installing stage, and the
    // fallback reports it once.
    EXPECT_EQ(stages, QStringList{u"installing"_s});
}

TEST_F(SparkleInstallUpdateTest, ADiskImageWithOnlyAPackageGoesToThePackageInstall)
{
    FakeTools tools;
    // The package built below is a bare archive, so its signing status comes from this scripted
    // reply. The reply has the layout that pkgutil prints, with the signer's name and team in the
    // first line of the certificate chain.
    ASSERT_TRUE(paths.setToolPath(
        Tool::Pkgutil,
        tools.add(u"pkgutil"_s, {.standardOutput = "Package \"Example.pkg\":\n   Status: signed by a "
                                                   "developer certificate issued by Apple for "
                                                   "distribution\n   Certificate Chain:\n    1. "
                                                   "Developer ID Installer: Example Maker (ABCDE12345)\n"})));
    const QString content = testRoot() + u"/image"_s;
    ASSERT_TRUE(ArchiveBuilder()
                    .file(u"Payload"_s, "payload")
                    .write(content + u"/Example.pkg"_s, ArchiveBuilder::Format::package));
    // The package lies at the top of the image and no app is beside it, so unpacking hands on the
    // package.
    const QString image = testRoot() + u"/Example.dmg"_s;
    ASSERT_TRUE(DiskImageBuilder::build(content, image));
    const QByteArray bytes = readFile(image);

    EXPECT_EQ(describe(install(signedUpdate(serve(u"/Example.dmg"_s, bytes), bytes))), u"installed"_s);
    EXPECT_EQ(stages, QStringList{u"installing"_s});
    // The count is asserted first, as first() on an empty list is not allowed. A single frame
    // shows that the package was passed to the helper once, instead of being swapped in like an
    // app bundle.
    ASSERT_EQ(helper.frames().size(), 1);
    EXPECT_EQ(helper.frames().first().value(u"selector"_s).toString(), u"installPackageAtPath:reply:"_s);
    EXPECT_EQ(workFolders(), QStringList());
}

TEST_F(SparkleInstallUpdateTest, AVersionThatCannotBeKeptDoesNotStopTheUpdate)
{
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    const AvailableUpdate update = signedUpdate(serve(u"/Example.zip"_s, bytes), bytes);
    const QString archiveLine = u"Could not archive Example before updating; rollback will not be available"_s;

    // With false, keeping the old version is switched off, so its absence is intended and must not
    // be logged as a failure.
    EXPECT_EQ(describe(install(update, false)), u"installed"_s);
    EXPECT_EQ(keptVersions(), 0);
    EXPECT_TRUE(logLines(u"Could not archive"_s).isEmpty());

    // The store cannot stage anything where a file stands in for its folder.
    QDir(app.path.toLocalFile()).removeRecursively();
    // The install above left 2.0 in place, so 1.0 has to return before another update to 2.0 can
    // be tried.
    ASSERT_TRUE(FileTree::copyItem(newBundle(u"1.0"_s), app.path.toLocalFile()));
    writeFile(store.backupsRoot(), "in the way");
    EXPECT_EQ(describe(install(update)), u"installed"_s);
    EXPECT_EQ(installedVersion(), u"2.0"_s);
    EXPECT_EQ(logLines(u"Could not archive"_s), QStringList{archiveLine});
    // The update still succeeds, so the reason for the missing copy is left with the space object,
    // from where it can be shown to the user.
    const std::optional<UpdateSpace::BackupSkip> skip = space.takeBackupSkip(app.bundleIdentifier);
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->message(english), u"Previous version not kept: the backup location can’t be written to."_s);
}

TEST_F(SparkleInstallUpdateTest, HostileDownloadNamesStayInsideTheWorkFolder)
{
    const QByteArray bytes = download(newBundle(u"2.0"_s), u"zip"_s);
    const QString original = testRoot() + u"/original.app"_s;
    ASSERT_TRUE(FileTree::copyItem(app.path.toLocalFile(), original));
    // These paths offer no usable name: an empty one, a step upwards, one that decodes to
    // /../x.zip and would leave any folder it is joined to, and one with a null character inside.
    for (const char *path : {"/", "/..", "/%2F..%2Fx.zip", "/a%00b"}) {
        SCOPED_TRACE(path);
        const QUrl url = server.url(QString::fromLatin1(path));
        server.route(url.path(), LoopbackResponse(200, bytes));
        // The bytes are served at the root as well, so a path reduced to "/" on its way to the
        // server still finds them.
        server.route(u"/"_s, LoopbackResponse(200, bytes));
        EXPECT_EQ(describe(install(signedUpdate(url, bytes))), u"installed"_s);
        EXPECT_EQ(installedVersion(), u"2.0"_s);
        EXPECT_EQ(workFolders(), QStringList());
        // The temporary folder must be empty and x.zip absent above it, so a file written outside
        // the work folder would be caught even after the work folder is removed.
        EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_FALSE(QFile::exists(testRoot() + u"/x.zip"_s));
        QDir(app.path.toLocalFile()).removeRecursively();
        ASSERT_TRUE(FileTree::copyItem(original, app.path.toLocalFile()));
    }
}

TEST(SparkleInstallDownloadName, IsOnePlainNameFromTheURL)
{
    // The name is the last part of the path, decoded, without the query; a closing slash is passed
    // over, so /latest/ gives "latest". The check follows the decoding: %2E%2E becomes ".." and is
    // rejected just like a plain one. A part with a slash or a null character in it is replaced as
    // a whole by "download", not trimmed down to x.zip.
    const struct {
        const char *url;
        QString name;
    } cases[] = {
        {"https://example.com/files/Example-2.0.zip?token=1", u"Example-2.0.zip"_s},
        {"https://example.com/files/Example%202.0.zip", u"Example 2.0.zip"_s},
        {"https://example.com/latest/", u"latest"_s},
        {"https://example.com/", u"download"_s},
        {"https://example.com", u"download"_s},
        {"https://example.com/..", u"download"_s},
        {"https://example.com/files/.", u"download"_s},
        {"https://example.com/%2F..%2Fx.zip", u"download"_s},
        {"https://example.com/a%00b", u"download"_s},
        {"https://example.com/%2E%2E", u"download"_s},
    };
    for (const auto &c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(SparkleInstall::downloadFileName(url), c.name) << c.url;
        EXPECT_EQ(SparkleInstall::downloadPath(u"/tmp/quillmoss-A"_s, url), u"/tmp/quillmoss-A/"_s + c.name) << c.url;
    }
}

TEST_F(SparkleInstallUpdateTest, ABundleOlderThanTheInstalledCopyIsRefusedBeforeAnythingIsReplaced)
{
    // The feed offers short 2.1 with build 0.5; what the download holds decides.
    const struct Row {
        // The third row has to stay last: it installs 2.1, and the loop does not put 1.0 back,
        // which the other rows expect to find.
        const char *name;
        const char16_t *shortVersion;
        const char16_t *build;
        const char16_t *answer;
    } rows[] = {
        {"0.5 with a matching build", u"0.5", u"0.5",
         u"Version 2.1 isn’t downloadable yet (the download is still 0.5). Quillmoss kept your current copy and will "
         u"check again later."},
        {"just below the installed 1.0", u"0.9.9", u"0.5",
         u"Version 2.1 isn’t downloadable yet (the download is still 0.9.9 (0.5)). Quillmoss kept your current copy "
         u"and will check again later."},
        {"2.1 with the low build", u"2.1", u"0.5", u"installed"},
    };
    const QString data = app.path.toLocalFile() + u"/Contents/Resources/data.txt"_s;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = download(newBundle(QString::fromUtf16(row.shortVersion), QString::fromUtf16(team),
                                                    u"Example Maker"_s, QString::fromUtf16(row.build)),
                                          u"zip"_s);
        AvailableUpdate update =
            signedUpdate(serve(u"/Example-%1.zip"_s.arg(QString::fromUtf16(row.shortVersion)), bytes), bytes);
        // Overrides the versions of the offer alone; the signature and digests still fit the
        // bytes, so a refusal comes from the version found inside the bundle.
        update.shortVersion = u"2.1"_s;
        update.buildVersion = u"0.5"_s;
        stages.clear();

        EXPECT_EQ(describe(install(update)), QString::fromUtf16(row.answer));
        if (QStringView(row.answer) != u"installed") {
            EXPECT_EQ(installedVersion(), u"1.0"_s);
            EXPECT_TRUE(installedSealValid());
            EXPECT_EQ(readFile(data), "1.0 data");
            EXPECT_EQ(keptVersions(), 0);
            // No stage is reported, so the version was compared before installing began, and no
            // copy of the old app was made either.
            EXPECT_EQ(stages, QStringList());
        } else {
            EXPECT_EQ(installedVersion(), u"2.1"_s);
        }
        EXPECT_EQ(workFolders(), QStringList());
    }
}

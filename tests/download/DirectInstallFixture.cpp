#include "DirectInstallFixture.h"

#include "backups/KeptVersions.h"
#include "download/InstallJob.h"
#include "download/SparkleInstallUpdate.h"
#include "platform/StaticCode.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/CodeSigner.h"
#include "support/DiskImageBuilder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

namespace quillmoss::test {

using namespace std::chrono_literals;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);

QString signerOf(const QString &name, const QString &teamIdentifier)
{
    return QStringLiteral("Developer ID Application: %1 (%2)").arg(name, teamIdentifier);
}

} // namespace

void DirectInstallFixture::SetUp()
{
    ASSERT_TRUE(helper.start());
    ASSERT_TRUE(trust.createKey(QStringLiteral("maker"), SealAnchor::developer, QString::fromUtf16(team)));
    const QString identifier = QStringLiteral("com.example.direct.") + QUuid::createUuid().toString(QUuid::Id128);
    const QString installed = AppBundleBuilder(QStringLiteral("Example"))
                                  .identifier(identifier)
                                  .shortVersion(QStringLiteral("1.0"))
                                  .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                        AppBundleBuilder::MachArchitecture::Arm64})
                                  .build(applications);
    writeFile(installed + QStringLiteral("/Contents/Resources/data.txt"), "1.0 data");
    ASSERT_TRUE(CodeSigner::sign(installed,
                                 {identifier, QString::fromUtf16(team),
                                  signerOf(QStringLiteral("Example Maker"), QString::fromUtf16(team)), false},
                                 trust, QStringLiteral("maker")));
    const std::optional<InstalledApp> read = scanner.readApp(QUrl::fromLocalFile(installed), true);
    ASSERT_TRUE(read);
    app = *read;
    app.publicEDKey = edKey.publicKeyBase64();

    // The stand-in delta tool: the patch is the new Info.plist.
    const QByteArray script =
        FakeTools::utility("cp") + " -R \"$2\" \"$3\" || exit 4\n" + FakeTools::utility("cp")
        + " \"$4\" \"$3/Contents/Info.plist\" || exit 5\n"
        + FakeTools::shellQuoted(
            QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/quillmoss-inspect")))
        + " seal sign --trust-store " + FakeTools::shellQuoted(QFile::encodeName(trust.folder()))
        + " --key maker --identifier " + identifier.toUtf8() + " --team " + QString::fromUtf16(team).toUtf8()
        + " --signer "
        + FakeTools::shellQuoted(signerOf(QStringLiteral("Example Maker"), QString::fromUtf16(team)).toUtf8())
        + " \"$3\" >/dev/null || exit 6\n";
    deltaTools.add(QStringLiteral("BinaryDelta"), {.script = script});
    ASSERT_TRUE(QDir().mkpath(programBundle + QStringLiteral("/Contents/Resources")));
    ASSERT_TRUE(QFile::link(deltaTools.path(QStringLiteral("BinaryDelta")),
                            programBundle + QStringLiteral("/Contents/Resources/BinaryDelta")));
}

SparkleInstall::InstallServices DirectInstallFixture::services()
{
    auto identity = [](QUrl, QString, std::optional<QString>,
                       std::optional<QUrl>) -> QCoro::Task<Result<void, SparkleInstall::Failure>> { co_return {}; };
    const SparkleInstall::AppProcesses processes{*apps, windows, clock};
    return {DownloadFixture::services(),
            {paths, extractor, mounter},
            {processes, *swap, paths, helper.coordinator()},
            {processes, paths, helper.coordinator(), kept, defaults, identity},
            quarantine,
            facts,
            scanner,
            delta,
            ledger,
            temporary,
            sweepLeftovers};
}

QString DirectInstallFixture::newBundle(const QString &version, const QString &teamIdentifier, const QString &signer,
                                        const std::optional<QString> &build)
{
    const QString folder = testRoot() + QStringLiteral("/bundles/%1").arg(++m_bundles);
    AppBundleBuilder builder(QStringLiteral("Example"));
    builder.identifier(app.bundleIdentifier)
        .shortVersion(version)
        .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64, AppBundleBuilder::MachArchitecture::Arm64});
    if (build)
        builder.version(*build);
    const QString bundle = builder.build(folder);
    writeFile(bundle + QStringLiteral("/Contents/Resources/data.txt"), version.toUtf8() + " data");
    const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, teamIdentifier);
    EXPECT_TRUE(key) << (key ? std::string() : key.error().toStdString());
    const Result<void, QString> sealed =
        CodeSigner::sign(bundle, {app.bundleIdentifier, teamIdentifier, signerOf(signer, teamIdentifier), false}, trust,
                         key.valueOr({}));
    EXPECT_TRUE(sealed) << (sealed ? std::string() : sealed.error().toStdString());
    return bundle;
}

QByteArray DirectInstallFixture::download(const QString &bundle, const QString &format)
{
    const QString file = testRoot() + QStringLiteral("/served/%1.%2").arg(++m_bundles).arg(format);
    QDir().mkpath(testRoot() + QStringLiteral("/served"));
    if (format == u"dmg") {
        EXPECT_TRUE(DiskImageBuilder::build(QFileInfo(bundle).absolutePath(), file));
    } else {
        const auto kind = format == u"zip" ? ArchiveBuilder::Format::zip : ArchiveBuilder::Format::tarGz;
        EXPECT_TRUE(ArchiveBuilder().tree(bundle, QFileInfo(bundle).fileName()).write(file, kind));
    }
    return readFile(file);
}

QUrl DirectInstallFixture::serve(const QString &path, const QByteArray &bytes)
{
    server.route(path, LoopbackResponse(200, bytes));
    return server.url(path);
}

AvailableUpdate DirectInstallFixture::signedUpdate(const QUrl &url, const QByteArray &bytes) const
{
    AvailableUpdate update;
    update.shortVersion = QStringLiteral("2.0");
    update.via = UpdateSource::sparkle;
    update.downloadURL = url;
    update.downloadSize = bytes.size();
    update.edSignature = QString::fromLatin1(edKey.sign(bytes).toBase64());
    update.sha512 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64());
    update.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    return update;
}

Result<void, SparkleInstall::InstallFailure> DirectInstallFixture::install(const AvailableUpdate &update,
                                                                           bool keepPrevious)
{
    InstallJob job{.stage = [this](UpdateStage reached) {
        stages.append(reached == UpdateStage::installing ? QStringLiteral("installing")
                                                         : QStringLiteral("downloading"));
    }};
    auto answer = settleWithin(SparkleInstall::install(services(), app, update, keepPrevious, std::move(job)), 120s);
    if (!answer)
        throw std::runtime_error("the install did not end");
    return std::move(*answer);
}

QString DirectInstallFixture::describe(const Result<void, SparkleInstall::InstallFailure> &answer)
{
    if (answer)
        return QStringLiteral("installed");
    return std::visit(
        [](const auto &error) -> QString {
            using E = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<E, SparkleInstall::Failure>)
                return error.errorDescription(english);
            else if constexpr (std::is_same_v<E, InstallError>)
                return error.errorDescription(english).value_or(QStringLiteral("no text"));
            else if constexpr (std::is_same_v<E, PrivilegedCommand::Failure>)
                return error.errorDescription();
            else if constexpr (std::is_same_v<E, FileError>)
                return QStringLiteral("file error ") + error.message();
            else if constexpr (std::is_same_v<E, HttpError>)
                return QStringLiteral("http error ") + error.message;
            else if constexpr (std::is_same_v<E, SystemError>)
                return QStringLiteral("system error ") + error.message();
            else
                return QStringLiteral("cancelled");
        },
        answer.error());
}

QString DirectInstallFixture::installedVersion() const
{
    const std::optional<InstalledApp> read = scanner.readApp(app.path, true);
    return read ? read->shortVersion : QStringLiteral("missing");
}

bool DirectInstallFixture::installedSealValid() const
{
    const std::optional<StaticCode> code = StaticCode::create(app.path.toLocalFile(), trust);
    return code && code->checkValidity(CodeSignFlags::checkAllArchitectures) == CodeSignStatus::valid;
}

QStringList DirectInstallFixture::workFolders(const QString &prefix) const
{
    return QDir(temporary).entryList({prefix + u'*'}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

qsizetype DirectInstallFixture::keptVersions() const
{
    qsizetype count = 0;
    for (const Backup &backup : allKeptVersions(store.backupsRoot(), sizes))
        count += backup.bundleID == app.bundleIdentifier ? 1 : 0;
    return count;
}

} // namespace quillmoss::test

#include "support/SampleAppcastUpdate.h"

#include "platform/PropertyValue.h"
#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/CodeSigner.h"
#include "support/SampleMac.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

namespace quillmoss::test {

namespace {

bool sealByTeam(const QString &bundle, const QString &identifier, const QString &trustStore, const QString &team)
{
    const TrustStore trust(trustStore);
    const Result<QString, QString> key = CodeSigner::keyFor(trust, SealAnchor::developer, team);
    return key
           && CodeSigner::sign(
                  bundle,
                  {identifier, team, QStringLiteral("Developer ID Application: Other Maker (%1)").arg(team), true},
                  trust, *key)
                  .isOk();
}

} // namespace

std::optional<SampleDownload> sampleAppcastUpdate(const SampleMac &mac, const QUrl &feedOrigin,
                                                  const std::optional<QString> &otherTeam)
{
    const QString identifier = QStringLiteral("com.example.notekeeper");
    QUrl feed = feedOrigin;
    feed.setPath(QStringLiteral("/notekeeper/appcast.xml"));
    const QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    // A build that runs on either kind of Mac, with the feed and framework of the installed copy.
    const QString bundle = AppBundleBuilder(QStringLiteral("Notekeeper"))
                               .identifier(identifier)
                               .shortVersion(QStringLiteral("2.1"))
                               .set(QStringLiteral("SUFeedURL"), PropertyValue(feed.toString(QUrl::FullyEncoded)))
                               .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                     AppBundleBuilder::MachArchitecture::Arm64})
                               .build(folder.path());
    const QString zip = folder.filePath(QStringLiteral("Notekeeper-2.1.zip"));
    if (!writeBundleFile(bundle, QStringLiteral("Contents/Frameworks/Sparkle.framework/Versions/A/Sparkle"))
        || !(otherTeam ? sealByTeam(bundle, identifier, mac.trustStore, *otherTeam)
                       : sealAsSampleDeveloper(bundle, identifier, mac.trustStore))
        || !ArchiveBuilder().tree(bundle, QStringLiteral("Notekeeper.app")).write(zip, ArchiveBuilder::Format::zip))
        return std::nullopt;
    return SampleDownload{QStringLiteral("/notekeeper/Notekeeper-2.1.zip"), readFile(zip)};
}

QByteArray quillmossAppcast(const QString &version, const QString &build, const QUrl &download,
                            const std::optional<QString> &edSignature, qint64 length)
{
    const QString signature =
        edSignature ? QStringLiteral(" sparkle:edSignature=\"%1\"").arg(edSignature->toHtmlEscaped()) : QString();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\">\n"
                          "<channel><title>Quillmoss</title><item><title>Quillmoss %1</title>"
                          "<pubDate>Mon, 07 Dec 2026 10:00:00 +0000</pubDate>"
                          "<sparkle:version>%2</sparkle:version>"
                          "<sparkle:shortVersionString>%1</sparkle:shortVersionString>"
                          "<sparkle:releaseNotesLink>https://example.com/notes/%1.html</sparkle:releaseNotesLink>"
                          "<enclosure url=\"%3\" length=\"%4\" type=\"application/octet-stream\"%5/>"
                          "</item></channel></rss>\n")
        .arg(version.toHtmlEscaped(), build.toHtmlEscaped(), download.toString(QUrl::FullyEncoded).toHtmlEscaped())
        .arg(length)
        .arg(signature)
        .toUtf8();
}

std::optional<QList<SampleDownload>> sampleQuillmossUpdate(const SampleMac &mac, const QUrl &feedOrigin)
{
    const QString identifier = QStringLiteral("com.tidalsparrow.quillmoss");
    const QTemporaryDir folder;
    if (!folder.isValid() || !mac.quillmossKey)
        return std::nullopt;
    QUrl feed = feedOrigin;
    feed.setPath(QStringLiteral("/quillmoss/appcast.xml"));
    QUrl download = feedOrigin;
    download.setPath(QStringLiteral("/quillmoss/Quillmoss-1.5.3.zip"));
    const QString publicKey = QString::fromLatin1(mac.quillmossKey->publicKey().toBase64());
    const QString bundle = AppBundleBuilder(QStringLiteral("Quillmoss"))
                               .identifier(identifier)
                               .shortVersion(QStringLiteral("1.5.3"))
                               .version(QStringLiteral("153"))
                               .set(QStringLiteral("SUFeedURL"), PropertyValue(feed.toString(QUrl::FullyEncoded)))
                               .set(QStringLiteral("SUPublicEDKey"), PropertyValue(publicKey))
                               .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                     AppBundleBuilder::MachArchitecture::Arm64})
                               .build(folder.path());
    const QString zip = folder.filePath(QStringLiteral("Quillmoss-1.5.3.zip"));
    if (!sealAsSampleDeveloper(bundle, identifier, mac.trustStore)
        || !ArchiveBuilder().tree(bundle, QStringLiteral("Quillmoss.app")).write(zip, ArchiveBuilder::Format::zip))
        return std::nullopt;
    const QByteArray bytes = readFile(zip);
    const QString signature = QString::fromLatin1(mac.quillmossKey->sign(bytes).toBase64());
    return QList<SampleDownload>{{feed.path(), quillmossAppcast(QStringLiteral("1.5.3"), QStringLiteral("153"),
                                                                download, signature, bytes.size())},
                                 {download.path(), bytes}};
}

} // namespace quillmoss::test

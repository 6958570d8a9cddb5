#include "support/SampleAppcastUpdate.h"

#include "platform/PropertyValue.h"
#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/SampleMac.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

namespace quillmoss::test {

std::optional<SampleDownload> sampleAppcastUpdate(const SampleMac &mac, const QUrl &feedOrigin)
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
        || !sealAsSampleDeveloper(bundle, identifier, mac.trustStore)
        || !ArchiveBuilder().tree(bundle, QStringLiteral("Notekeeper.app")).write(zip, ArchiveBuilder::Format::zip))
        return std::nullopt;
    return SampleDownload{QStringLiteral("/notekeeper/Notekeeper-2.1.zip"), readFile(zip)};
}

} // namespace quillmoss::test

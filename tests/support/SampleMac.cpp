#include "support/SampleMac.h"

#include "platform/TrustStore.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/SampleIcon.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillmoss::test {

namespace {

using Arch = AppBundleBuilder::MachArchitecture;

const QString appcastFramework = QStringLiteral("Contents/Frameworks/Sparkle.framework");
const QString trustStoreFolder = QStringLiteral("/Library/Security/Quillmoss Trust Store");
const QString developerKey = QStringLiteral("sample-developer");
const QString sampleTeam = QStringLiteral("SMPL123456");

PropertyValue text(const char *value)
{
    return PropertyValue(QString::fromUtf8(value));
}

// Builds the sample one bundle at a time and remembers what a scan should make of each.
class Writer
{
public:
    Writer(QString root, QString home, QUrl feedOrigin)
        : m_root(std::move(root))
        , m_home(std::move(home))
        , m_feedOrigin(std::move(feedOrigin))
    {}

    // The address of a feed at `path` on the feed server, as an Info.plist value.
    PropertyValue feed(const char *path) const { return PropertyValue(feedAddress(path)); }
    QString feedAddress(const char *path) const
    {
        QUrl url = m_feedOrigin;
        url.setPath(QString::fromUtf8(path));
        return url.toString(QUrl::FullyEncoded);
    }

    PropertyValue quillmossPublicKey()
    {
        if (!m_mac.quillmossKey)
            m_mac.quillmossKey = Ed25519KeyPair::generate();
        m_ok = m_ok && m_mac.quillmossKey.has_value();
        return PropertyValue(m_mac.quillmossKey ? QString::fromLatin1(m_mac.quillmossKey->publicKey().toBase64())
                                                : QString());
    }

    // `location` is a folder: "/Applications/..." under the root or "~/..." under the home.
    QString add(const AppBundleBuilder &builder, const QString &location)
    {
        const QString bundle = builder.build(folder(location));
        m_ok = m_ok && QFileInfo(bundle).isDir();
        return bundle;
    }
    void listed(const char *identifier, const char *version, UpdateSource source, const QString &location,
                std::optional<QString> updatedBy = std::nullopt)
    {
        m_mac.listed.append(
            {QString::fromUtf8(identifier), QString::fromUtf8(version), source, location, std::move(updatedBy)});
    }
    void leftOut(const char *identifier) { m_mac.leftOut.append(QString::fromUtf8(identifier)); }
    // The bundle gets a developer's seal once every bundle is written: a file added after
    // sealing would break the seal.
    void developerSealed(const QString &bundle, const char *identifier)
    {
        m_sealed.append({bundle, QString::fromUtf8(identifier)});
    }
    void file(const QString &bundle, const QString &relative, const QByteArray &bytes = {})
    {
        m_ok = writeBundleFile(bundle, relative, bytes) && m_ok;
    }
    void folderIn(const QString &bundle, const QString &relative) { m_ok = makeBundleFolder(bundle, relative) && m_ok; }
    void copy(const QString &from, const QString &to) { m_ok = QFile::copy(from, to) && m_ok; }
    void link(const QString &target, const QString &linkPath) { m_ok = QFile::link(target, linkPath) && m_ok; }
    QString folder(const QString &location) const
    {
        const QString path = location.startsWith(u'~') ? m_home + location.mid(1) : m_root + location;
        QDir().mkpath(path);
        return path;
    }

    std::optional<SampleMac> finish()
    {
        m_mac.systemRoot = m_root;
        m_mac.home = m_home;
        m_mac.trustStore = m_root + trustStoreFolder;
        sealBundles();
        return m_ok ? std::optional(m_mac) : std::nullopt;
    }

private:
    void sealBundles()
    {
        if (m_sealed.isEmpty() || !m_ok)
            return;
        const TrustStore store(m_mac.trustStore);
        m_ok =
            QDir().mkpath(store.folder())
            && (store.entry(developerKey) || store.createKey(developerKey, SealAnchor::developer, sampleTeam).isOk());
        for (const auto &[bundle, identifier] : std::as_const(m_sealed))
            m_ok = m_ok && sealAsSampleDeveloper(bundle, identifier, m_mac.trustStore);
    }

    QString m_root;
    QString m_home;
    QUrl m_feedOrigin;
    SampleMac m_mac;
    QList<std::pair<QString, QString>> m_sealed;
    bool m_ok = true;
};

// Every sample app has an icon of its own, as apps on a real Mac do.
AppBundleBuilder app(const char *name, const char *identifier, const char *version)
{
    return std::move(AppBundleBuilder(QString::fromUtf8(name))
                         .identifier(QString::fromUtf8(identifier))
                         .shortVersion(QString::fromUtf8(version))
                         .set(QStringLiteral("CFBundleIconFile"), PropertyValue("AppIcon"))
                         .resource(QStringLiteral("AppIcon.icns"), sampleIcnsFor(QString::fromUtf8(name))));
}

const QString apps = QStringLiteral("/Applications");

void writeDuplicatesAndDepth(Writer &w)
{
    // The same app in two roots: the system folder's copy wins even though it is older.
    const QString notes = w.add(app("Notekeeper", "com.example.notekeeper", "1.0")
                                    .set(QStringLiteral("SUFeedURL"), w.feed("/notekeeper/appcast.xml")),
                                apps);
    w.file(notes, appcastFramework + QStringLiteral("/Versions/A/Sparkle"));
    w.developerSealed(notes, "com.example.notekeeper");
    w.add(app("Notekeeper", "com.example.notekeeper", "2.0"), QStringLiteral("~/Applications"));
    w.listed("com.example.notekeeper", "1.0", UpdateSource::sparkle, apps + QStringLiteral("/Notekeeper.app"));

    // Two subfolders at the same depth: the newer copy wins in whichever order they are listed.
    // Neither copy is sealed, so its update can only be offered for a manual install.
    const PropertyValue key = text("c2FtcGxlIGtleQ==");
    w.add(app("Mapmaker", "com.example.mapmaker", "3.1").set(QStringLiteral("SUPublicEDKey"), key),
          apps + QStringLiteral("/Tools"));
    w.add(app("Mapmaker", "com.example.mapmaker", "3.0").set(QStringLiteral("SUPublicEDKey"), key),
          apps + QStringLiteral("/Archive"));
    w.listed("com.example.mapmaker", "3.1", UpdateSource::sparkle, apps + QStringLiteral("/Tools/Mapmaker.app"));

    // A shallower copy wins over a newer one deeper down.
    const QString sketchpad = w.add(app("Sketchpad", "com.example.sketchpad", "5.0"), apps);
    w.developerSealed(sketchpad, "com.example.sketchpad");
    w.add(app("Sketchpad", "com.example.sketchpad", "6.0"), apps + QStringLiteral("/Old"));
    w.listed("com.example.sketchpad", "5.0", UpdateSource::unknown, apps + QStringLiteral("/Sketchpad.app"));

    // Two levels below a root is found; three is too deep.
    w.add(app("Shallow", "com.example.shallow", "1.2"), apps + QStringLiteral("/Studio/Extras"));
    w.listed("com.example.shallow", "1.2", UpdateSource::unknown, apps + QStringLiteral("/Studio/Extras/Shallow.app"));
    w.add(app("Deepfolder", "com.example.deepfolder", "1.0"), apps + QStringLiteral("/Studio/Extras/More"));
    w.leftOut("com.example.deepfolder");

    // Reached through both "/Applications" and "/Applications/Utilities": listed once.
    const QString consoletool =
        w.add(app("Consoletool", "com.example.consoletool", "2.4").infoPlistFormat(PropertyList::Format::Binary),
              apps + QStringLiteral("/Utilities"));
    w.developerSealed(consoletool, "com.example.consoletool");
    w.listed("com.example.consoletool", "2.4", UpdateSource::unknown,
             apps + QStringLiteral("/Utilities/Consoletool.app"));

    // Hidden entries are not listed.
    w.add(app(".Secret", "com.example.secret", "1.0"), apps);
    w.add(app("Stash", "com.example.stash", "1.0"), apps + QStringLiteral("/.cache"));
    w.leftOut("com.example.secret");
    w.leftOut("com.example.stash");
}

void writeSkippedBundles(Writer &w)
{
    w.add(app("Menuhelper", "com.example.menuhelper", "1.0").set(QStringLiteral("LSBackgroundOnly"), text("1")), apps);
    w.leftOut("com.example.menuhelper");
    const QString syncagent = w.add(app("Syncagent", "com.example.syncagent", "4.2")
                                        .set(QStringLiteral("LSBackgroundOnly"), true)
                                        .set(QStringLiteral("SUOriginalFeedURL"), w.feed("/syncagent/feed.xml")),
                                    apps);
    w.developerSealed(syncagent, "com.example.syncagent");
    w.listed("com.example.syncagent", "4.2", UpdateSource::sparkle, apps + QStringLiteral("/Syncagent.app"));

    // Broken bundles are passed over: no Info.plist (whose contents are not searched either),
    // a malformed one, one without an identifier.
    w.add(app("Inside", "com.example.inside", "1.0"), apps + QStringLiteral("/Broken.app"));
    w.leftOut("com.example.inside");
    const QString garbled = w.add(app("Garbled", "com.example.garbled", "1.0"), apps);
    w.file(garbled, QStringLiteral("Contents/Info.plist"),
           QByteArrayLiteral("<?xml version=\"1.0\"?><plist><dict><key>"));
    w.leftOut("com.example.garbled");
    w.add(app("Nameless", "", "1.0").remove(QStringLiteral("CFBundleIdentifier")), apps);

    // This program itself, offered its next version by its own feed, and a system app reached
    // through a link.
    const QString quillmoss = w.add(app("Quillmoss", "com.tidalsparrow.quillmoss", "1.5.2")
                                        .version(QStringLiteral("152"))
                                        .set(QStringLiteral("SUFeedURL"), w.feed("/quillmoss/appcast.xml"))
                                        .set(QStringLiteral("SUPublicEDKey"), w.quillmossPublicKey()),
                                    apps);
    w.developerSealed(quillmoss, "com.tidalsparrow.quillmoss");
    w.leftOut("com.tidalsparrow.quillmoss");
    const QString system = w.add(app("Webview", "com.example.webview", "17.0"), QStringLiteral("/System/Applications"));
    w.link(system, w.folder(apps) + QStringLiteral("/Webview.app"));
    w.leftOut("com.example.webview");
}

void writeStoreAndSetapp(Writer &w)
{
    const QString store = w.add(app("Storewriter", "com.example.storewriter", "7.1")
                                    .set(QStringLiteral("SUFeedURL"), w.feed("/storewriter/appcast.xml")),
                                apps);
    w.file(store, QStringLiteral("Contents/_MASReceipt/receipt"), QByteArrayLiteral("receipt"));
    w.file(store, appcastFramework + QStringLiteral("/Versions/A/Sparkle"));
    w.listed("com.example.storewriter", "7.1", UpdateSource::macAppStore, apps + QStringLiteral("/Storewriter.app"));

    // A wrapped iOS app: the outer folder carries the store metadata and a link to the inner app.
    const QString outer = w.folder(apps + QStringLiteral("/Pocketgame.app"));
    const QString inner =
        w.add(app("Pocketgame", "com.example.pocketgame", "3.3"), apps + QStringLiteral("/Pocketgame.app/Wrapper"));
    w.copy(inner + QStringLiteral("/Contents/Info.plist"), inner + QStringLiteral("/Info.plist"));
    w.file(outer, QStringLiteral("Wrapper/iTunesMetadata.plist"), QByteArrayLiteral("<plist><dict/></plist>"));
    w.link(QStringLiteral("Wrapper/Pocketgame.app"), outer + QStringLiteral("/WrappedBundle"));
    w.listed("com.example.pocketgame", "3.3", UpdateSource::macAppStore, apps + QStringLiteral("/Pocketgame.app"));

    const QString setapp = w.add(app("Focusflow", "com.example.focusflow", "2.2"), apps + QStringLiteral("/Setapp"));
    w.file(setapp, appcastFramework + QStringLiteral("/Versions/A/Sparkle"));
    w.listed("com.example.focusflow", "2.2", UpdateSource::selfUpdating, apps + QStringLiteral("/Setapp/Focusflow.app"),
             QStringLiteral("Setapp"));
    w.add(app("Timekeep", "com.example.timekeep-setapp", "1.9"), QStringLiteral("~/Applications"));
    w.listed("com.example.timekeep-setapp", "1.9", UpdateSource::selfUpdating,
             QStringLiteral("~/Applications/Timekeep.app"), QStringLiteral("Setapp"));
}

void writeUpdaters(Writer &w)
{
    // An updater of the app's own outranks the embedded appcast framework...
    const QString browser = w.add(app("Browsa", "com.example.browsa", "118.0"), apps);
    w.file(browser, QStringLiteral("Contents/MacOS/Browsa Updater"), AppBundleBuilder::thinMachHeader(Arch::Arm64));
    w.file(browser, appcastFramework + QStringLiteral("/Versions/A/Sparkle"));
    w.listed("com.example.browsa", "118.0", UpdateSource::selfUpdating, apps + QStringLiteral("/Browsa.app"));
    // ...but a helper named after the framework is the framework's own.
    const QString clipper = w.add(app("Clipper", "com.example.clipper", "2.0"), apps);
    w.file(clipper, QStringLiteral("Contents/MacOS/Clipper SPARKLE Update Agent"));
    w.file(clipper, appcastFramework + QStringLiteral("/Versions/A/Sparkle"));
    w.listed("com.example.clipper", "2.0", UpdateSource::sparkle, apps + QStringLiteral("/Clipper.app"));

    w.add(app("Chromish", "com.example.chromish", "120.0.1")
              .set(QStringLiteral("KSProductID"), text("com.example.chromish"))
              .set(QStringLiteral("KSUpdateURL"), text("https://tools.example/service/update2")),
          apps);
    w.listed("com.example.chromish", "120.0.1", UpdateSource::selfUpdating, apps + QStringLiteral("/Chromish.app"));
    w.add(app("Tunnel", "com.example.tunnel", "5.5")
              .set(QStringLiteral("SMPrivilegedExecutables"),
                   PropertyValue(PropertyValue::Dictionary{
                       {QStringLiteral("com.example.tunnel.UpdateTool"), text("anchor apple generic")}})),
          apps);
    w.listed("com.example.tunnel", "5.5", UpdateSource::selfUpdating, apps + QStringLiteral("/Tunnel.app"));
}

void writeFrameworks(Writer &w)
{
    const QString podcaster = w.add(app("Podcaster", "com.example.podcaster", "3.9"), apps);
    w.file(podcaster,
           QStringLiteral("Contents/Frameworks/MediaKit.framework/Versions/A/Frameworks/Sparkle.framework/Sparkle"));
    w.listed("com.example.podcaster", "3.9", UpdateSource::sparkle, apps + QStringLiteral("/Podcaster.app"));
    const QString oddnest = w.add(app("Oddnest", "com.example.oddnest", "0.9"), apps);
    w.file(oddnest,
           QStringLiteral("Contents/Frameworks/MediaKit.framework/Versions/B/Frameworks/Sparkle.framework/Sparkle"));
    w.listed("com.example.oddnest", "0.9", UpdateSource::unknown, apps + QStringLiteral("/Oddnest.app"));
    const QString kit = w.add(app("Kitchen", "com.example.kitchen", "1.1"), apps);
    w.folderIn(kit, QStringLiteral("Contents/Frameworks/FooSparkleKit.framework"));
    w.listed("com.example.kitchen", "1.1", UpdateSource::sparkle, apps + QStringLiteral("/Kitchen.app"));

    // An Electron app: its update framework, and the update metadata and package files it ships.
    const QString chatter = w.add(app("Chatter", "com.example.chatter", "1.42.0")
                                      .resource(QStringLiteral("app-update.yml"),
                                                QByteArrayLiteral("provider: github\nowner: example\nrepo: chatter\n"))
                                      .resource(QStringLiteral("app/package.json"),
                                                QByteArrayLiteral("{\"name\":\"chatter\",\"version\":\"1.42.0\"}")),
                                  apps);
    w.folderIn(chatter, QStringLiteral("Contents/Frameworks/Electron Framework.framework"));
    w.folderIn(chatter, QStringLiteral("Contents/Frameworks/Squirrel.framework"));
    w.developerSealed(chatter, "com.example.chatter");
    w.listed("com.example.chatter", "1.42.0", UpdateSource::selfUpdating, apps + QStringLiteral("/Chatter.app"));
    // Another names a feed of its own on the feed server.
    const QString slateUpdater = QStringLiteral("provider: generic\nurl: %1\n").arg(w.feedAddress("/slate"));
    const QString slate = w.add(
        app("Slate", "com.example.slate", "0.8.2").resource(QStringLiteral("app-update.yml"), slateUpdater.toUtf8()),
        apps);
    w.folderIn(slate, QStringLiteral("Contents/Frameworks/Electron Framework.framework"));
    w.developerSealed(slate, "com.example.slate");
    w.listed("com.example.slate", "0.8.2", UpdateSource::selfUpdating, apps + QStringLiteral("/Slate.app"));
    // A Tauri app carries nothing its source could be told from.
    const QString tauripad = w.add(app("Tauripad", "com.example.tauripad", "2.0.1")
                                       .resource(QStringLiteral("icon.icns"), QByteArrayLiteral("icns"))
                                       .universalExecutable({Arch::X86_64, Arch::Arm64}),
                                   apps);
    w.developerSealed(tauripad, "com.example.tauripad");
    w.listed("com.example.tauripad", "2.0.1", UpdateSource::unknown, apps + QStringLiteral("/Tauripad.app"));
}

void writeNamesAndHeaders(Writer &w)
{
    w.add(app("Editeur", "com.example.editeur", "4.0")
              .set(QStringLiteral("CFBundleDisplayName"), PropertyValue(QStringLiteral("\u200EEditeur\u200F ")))
              .localizedStrings(QStringLiteral("fr"),
                                {{QStringLiteral("CFBundleDisplayName"), QStringLiteral("Éditeur")}})
              .localizedStrings(QStringLiteral("de"), {{QStringLiteral("CFBundleName"), QStringLiteral("Bearbeiter")}},
                                AppBundleBuilder::TextEncoding::Utf16LE),
          apps);
    w.listed("com.example.editeur", "4.0", UpdateSource::unknown, apps + QStringLiteral("/Editeur.app"));
    const QString legacytool =
        w.add(app("Legacytool", "com.example.legacytool", "9.0").thinExecutable(Arch::X86_64), apps);
    w.developerSealed(legacytool, "com.example.legacytool");
    w.listed("com.example.legacytool", "9.0", UpdateSource::unknown, apps + QStringLiteral("/Legacytool.app"));
    w.add(app("Buildonly", "com.example.buildonly", "")
              .remove(QStringLiteral("CFBundleShortVersionString"))
              .version(QStringLiteral("1234")),
          QStringLiteral("~/Applications"));
    w.listed("com.example.buildonly", "1234", UpdateSource::unknown, QStringLiteral("~/Applications/Buildonly.app"));
    w.add(app("Noversion", "com.example.noversion", "").remove(QStringLiteral("CFBundleShortVersionString")),
          QStringLiteral("~/Applications"));
    w.listed("com.example.noversion", "0", UpdateSource::unknown, QStringLiteral("~/Applications/Noversion.app"));
}

} // namespace

QUrl SampleMac::defaultFeedOrigin()
{
    return QUrl(QStringLiteral("https://feeds.example"));
}

std::optional<SampleMac> SampleMac::write(const QString &folder, const QUrl &feedOrigin)
{
    Writer writer(folder + QStringLiteral("/root"), folder + QStringLiteral("/home"), feedOrigin);
    writeDuplicatesAndDepth(writer);
    writeSkippedBundles(writer);
    writeStoreAndSetapp(writer);
    writeUpdaters(writer);
    writeFrameworks(writer);
    writeNamesAndHeaders(writer);
    return writer.finish();
}

bool sealAsSampleDeveloper(const QString &bundle, const QString &identifier, const QString &trustStore)
{
    const CodeSigner::Identity maker{identifier, sampleTeam,
                                     QStringLiteral("Developer ID Application: Sample Maker (SMPL123456)"), true};
    return CodeSigner::sign(bundle, maker, TrustStore(trustStore), developerKey).isOk();
}

bool writeBundleFile(const QString &bundle, const QString &relativePath, const QByteArray &bytes)
{
    return writeFile(bundle + u'/' + relativePath, bytes);
}

bool makeBundleFolder(const QString &bundle, const QString &relativePath)
{
    return QDir().mkpath(bundle + u'/' + relativePath);
}

} // namespace quillmoss::test

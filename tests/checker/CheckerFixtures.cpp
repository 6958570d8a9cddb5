#include "checker/CheckerFixtures.h"

#include "platform/TrustStore.h"
#include "platform/UserFolders.h"
#include "records/RecordCodec.h"
#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/SigningKey.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace quillmoss::test {

namespace {

// The key of `name` in the test's trust store, made on first use.
bool ensureKey(const TrustStore &store, const QString &name, SealAnchor anchor,
               const std::optional<QString> &team = std::nullopt)
{
    if (store.entry(name))
        return true;
    const auto made = store.createKey(name, anchor, team);
    if (!made)
        ADD_FAILURE() << "trust store key: " << made.error().toStdString();
    return made.isOk();
}

void seal(const QString &path, const QString &identifier, Seal seal)
{
    const TrustStore store(TrustStore::defaultFolder());
    Result<void, QString> sealed;
    switch (seal) {
    case Seal::none:
        return;
    case Seal::adHoc:
        sealed = CodeSigner::signAdHoc(path, identifier);
        break;
    case Seal::developer:
        if (!ensureKey(store, QStringLiteral("test-developer"), SealAnchor::developer, QStringLiteral("TEAM123456")))
            return;
        sealed = CodeSigner::sign(path,
                                  {identifier, QStringLiteral("TEAM123456"),
                                   QStringLiteral("Developer ID Application: Example Maker (TEAM123456)"), true},
                                  store, QStringLiteral("test-developer"));
        break;
    case Seal::apple:
        if (!ensureKey(store, QStringLiteral("test-apple"), SealAnchor::apple))
            return;
        sealed = CodeSigner::sign(path, {identifier, std::nullopt, QStringLiteral("Software Signing"), false}, store,
                                  QStringLiteral("test-apple"));
        break;
    }
    if (!sealed)
        ADD_FAILURE() << "sealing " << path.toStdString() << ": " << sealed.error().toStdString();
}

} // namespace

InstalledApp installedApp(const QString &name, const QString &shortVersion, std::optional<QString> buildVersion,
                          Seal sealKind)
{
    InstalledApp app;
    app.bundleIdentifier = QStringLiteral("com.example.") + name;
    app.name = name;
    app.shortVersion = shortVersion;
    app.buildVersion = buildVersion;

    AppBundleBuilder builder(name);
    builder.identifier(app.bundleIdentifier).shortVersion(shortVersion);
    if (buildVersion)
        builder.version(*buildVersion);
    const QString folder = testRoot() + QStringLiteral("/Applications");
    // A bundle of the same name from earlier in the test would keep its seal.
    QDir(folder + u'/' + name + QStringLiteral(".app")).removeRecursively();
    const QString path = builder.build(folder);
    seal(path, app.bundleIdentifier, sealKind);
    app.path = QUrl::fromLocalFile(path);
    return app;
}

QString jsonOf(const AppRecord &record)
{
    return QString::fromUtf8(QJsonDocument(encodeRecord(record, encodeAppRecord)).toJson(QJsonDocument::Compact));
}

QString jsonOf(const AvailableUpdate &update)
{
    return QString::fromUtf8(QJsonDocument(encodeRecord(update, encodeAvailableUpdate)).toJson(QJsonDocument::Compact));
}

CheckerHarness::CheckerHarness()
{
    checker.metadataSession = &session;
    const QUrl origin = server.url(QStringLiteral("/"));
    checker.gitHubOrigin = origin;
    checker.appStore = {server.url(QStringLiteral("/lookup")), origin, std::nullopt};
}

CheckContext CheckerHarness::emptyContext()
{
    CheckContext context;
    context.macOS = facts.macOSVersion();
    context.sources = std::make_shared<const SourcesList>(client, clock, UserFolders());
    return context;
}

std::shared_ptr<const SourcesList> CheckerHarness::sourcesList(const QByteArray &document)
{
    const SigningKey key;
    server.route(QStringLiteral("/sources.json"), LoopbackResponse(200, document));
    server.route(QStringLiteral("/sources.json.sig"), LoopbackResponse(200, key.sign(document).toBase64()));
    auto list = std::make_shared<SourcesList>(client, clock, UserFolders(), key.publicKeyBase64(),
                                              server.url(QStringLiteral("/sources.json")));
    // Forced: a list loaded earlier in the same test is cached and would otherwise win.
    QCoro::waitFor(list->load(true));
    return list;
}

} // namespace quillmoss::test

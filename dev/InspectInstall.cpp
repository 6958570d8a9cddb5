#include "InspectInstall.h"

#include "InspectMacOptions.h"
#include "InspectSample.h"
#include "SampleHelper.h"

#include "app/InstallerKit.h"
#include "app/MacChecker.h"
#include "core/JsonEncoder.h"
#include "download/DownloadLedger.h"
#include "download/InstallJob.h"
#include "download/UpdateSpace.h"
#include "installer/InstallOptions.h"
#include "installer/UpdateRouter.h"
#include "platform/Platform.h"
#include "records/AppDisplayName.h"
#include "records/RecordCodec.h"
#include "support/SampleAppcastUpdate.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <optional>

using namespace quillmoss;

const char inspectInstallUsage[] =
    R"(  install --sample [--mac-version V] [--arm64|--intel] ID
  install --system-root DIR --home DIR [--mac-version V] [--arm64|--intel] ID
      the update check as check runs it, then the install of the update it found for the app
      with bundle identifier ID (the previous version kept), printed as {"result": the app as
      now on disk as a record, or null, "error": the failure's text or null, "ledger": {"url",
      "sha256"} of the download, or null, "reserved": whether space is still reserved for the
      app}; --sample installs from the sample's feed server with a stand-in privileged helper
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Where the update comes from and the privileged helper the install may need.
struct InstallSetting {
    ServiceAddresses services;
    QString programBundle;
    std::optional<HelperConnection::Endpoint> helper;
};

using Answer = Result<std::optional<InstalledApp>, UpdateFailure>;

QJsonObject describe(const Answer &answer, const std::optional<DownloadLedger::Record> &fetched, bool reserved)
{
    QJsonValue result;
    QJsonValue error;
    if (!answer)
        error = localizedDescription(answer.error(), QLocale(QLocale::English, QLocale::UnitedStates));
    else if (*answer)
        result = encodeRecord(**answer, encodeInstalledApp);
    QJsonValue ledger;
    if (fetched) {
        ledger = QJsonObject{{QStringLiteral("url"), fetched->url.toString()},
                             {QStringLiteral("sha256"), fetched->sha256 ? QJsonValue(*fetched->sha256) : QJsonValue()}};
    }
    return {{QStringLiteral("result"), result},
            {QStringLiteral("error"), error},
            {QStringLiteral("ledger"), ledger},
            {QStringLiteral("reserved"), reserved}};
}

int checkAndInstall(const SystemPaths &paths, const QString &home, const SystemFacts &facts,
                    const InstallSetting &setting, const QString &bundleIdentifier)
{
    const MacChecker mac(paths, home, facts, setting.services);
    const UpdateChecker::FullCheck checked = QCoro::waitFor(mac.checker().checkAll([](int, int) {}, false));
    std::optional<AppRecord> record;
    for (const AppRecord &candidate : checked.records) {
        if (candidate.app.bundleIdentifier == bundleIdentifier)
            record = candidate;
    }
    if (!record) {
        err() << "quillmoss-inspect: the check found no app " << bundleIdentifier << '\n';
        return 1;
    }

    Platform platform = Platform::createDefault(paths);
    platform.facts = facts;
    InstallerKit kit(platform, {.home = home,
                                .programBundle = setting.programBundle,
                                .extraAuthorities = setting.services.extraAuthorities,
                                .helperEndpoint = setting.helper});
    UpdateRouter router([&kit] { return kit.routes(); });
    std::optional<Answer> answer;
    const QString appName = displayName(record->app, *platform.defaults, *platform.globalDefaults);
    auto install = [&]() -> QCoro::Task<void> {
        InstallOptions options{.keepPrevious = true, .appName = appName};
        InstallJob job;
        answer.emplace(co_await router.install(*record, std::move(options), std::move(job)));
    };
    QCoro::waitFor(install());
    const QJsonObject printed =
        describe(*answer, kit.ledger().take(bundleIdentifier), kit.space().reservation(bundleIdentifier).has_value());
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

int installOnSample(const SystemFacts &facts, const QString &bundleIdentifier)
{
    // A short name: the helper's socket lies under it, and socket paths are short.
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qm-XXXXXX"));
    test::SampleFeeds feeds;
    const auto mac = prepareSampleMac(folder, feeds);
    if (!mac)
        return 1;
    const std::optional<test::SampleDownload> update = test::sampleAppcastUpdate(*mac, feeds.origin());
    if (!update) {
        err() << "quillmoss-inspect: cannot build the sample's update under " << folder.path() << '\n';
        return 1;
    }
    feeds.serve(update->path, update->body);

    const SystemPaths paths(mac->systemRoot);
    // Outside the application folders, so the check never lists it.
    const QString programBundle = folder.path() + QStringLiteral("/program/Quillmoss.app");
    SampleHelper helper(paths, programBundle);
    if (!helper.start()) {
        err() << "quillmoss-inspect: cannot start the privileged helper\n";
        return 1;
    }
    return checkAndInstall(paths, mac->home, facts, {sampleServices(feeds), programBundle, helper.endpoint()},
                           bundleIdentifier);
}

} // namespace

CommandOutcome inspectInstall(const QStringList &arguments)
{
    // The one argument that is neither an option nor an option's value names the app.
    QStringList options;
    std::optional<QString> bundleIdentifier;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(u'-')) {
            options.append(argument);
            const bool takesValue =
                argument == u"--system-root" || argument == u"--home" || argument == u"--mac-version";
            if (takesValue && i + 1 < arguments.size())
                options.append(arguments.at(++i));
        } else if (bundleIdentifier) {
            return unexpectedArgument(argument);
        } else {
            bundleIdentifier = argument;
        }
    }
    const auto mac = parseSampleOrMacOptions(options);
    if (!mac)
        return mac.error();
    if (!bundleIdentifier)
        return missingArgument(QStringLiteral("ID"));
    if (mac->flags.contains(QStringLiteral("--sample")))
        return installOnSample(mac->facts, *bundleIdentifier);
    const SystemPaths paths(*mac->systemRoot);
    return checkAndInstall(
        paths, *mac->home, mac->facts,
        {ServiceAddresses{}, paths.resolve(QStringLiteral("/Applications/Quillmoss.app")), std::nullopt},
        *bundleIdentifier);
}

/*
 * Holds two commands that meet on disk: inspectSampleMac writes a Mac's folders and prints what a
 * scan should list, and inspectScan reads such folders, or the real ones, and prints the apps
 * found. inspectScan encodes each app as a record and adds the derived facts under a key of their
 * own. With --serve, inspectSampleMac hands over to serveSampleMac and prints nothing itself.
 * Otherwise it writes the Mac and describes it in one JSON object.
 */
#include "InspectScan.h"

#include "InspectMacOptions.h"
#include "InspectSampleServe.h"

#include "core/JsonEncoder.h"
#include "platform/Platform.h"
#include "records/AppDisplayName.h"
#include "records/AppScanner.h"
#include "records/MachHeader.h"
#include "records/RecordCodec.h"
#include "support/SampleMac.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectScanUsage[] =
    R"(  scan [--system-root DIR] [--home DIR] [--mac-version V] [--arm64|--intel]
      the installed apps as records, each with "_facts" (display name, architectures, Rosetta
      need); defaults: the environment's system root, the user's home, the configured macOS
      version and this machine
)";

const char inspectSampleMacUsage[] =
    R"(  sample-mac DIR
      writes DIR/root (system root) and DIR/home with sample bundles and prints what a scan
      should list; then: scan --system-root DIR/root --home DIR/home
  sample-mac DIR --serve [--log-requests]
      writes the sample Mac pointing at a loopback HTTPS server of its feeds and of its appcast
      app's release download, with DIR/ca.pem (the server's authority) and DIR/services.json
      for the program's --extra-ca and --services, and stand-ins for brew, npm, pnpm and uv in
      DIR/tools (brew also under the system root; the others on the PATH of the login shell
      "loginShell", for SHELL); prints one line {"systemRoot", "home", "trustStore", "caFile",
      "servicesFile", "origin", "loginShell", "tools"} and serves until SIGTERM or SIGINT (exit 0);
      --log-requests prints "METHOD TARGET" on stderr for each request
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QJsonArray architectureNames(const QSet<CpuType> &types)
{
    QStringList names;
    for (const CpuType type : types) {
        if (type == cpuTypeArm64)
            names.append(QStringLiteral("arm64"));
        else if (type == cpuTypeX86_64)
            names.append(QStringLiteral("x86_64"));
        else
            names.append(QStringLiteral("0x%1").arg(type, 8, 16, QLatin1Char('0')));
    }
    // A QSet has no fixed iteration order, so without sorting the same app could print differently
    // from run to run.
    names.sort();
    return QJsonArray::fromStringList(names);
}

// What the pages and the update check learn from the bundle beyond the scan: the name shown,
// the executable's architectures, and whether this Mac would run it through Rosetta.
QJsonObject facts(const InstalledApp &app, const Platform &platform, const SystemFacts &mac)
{
    // An app that wraps another bundle is judged by the inner one; without a wrapped bundle, its
    // own path is used.
    const QUrl bundle = AppScanner::wrappedBundleURL(app.path).value_or(app.path);
    const QSet<CpuType> types = AppScanner::executableCPUTypes(bundle);
    // An empty set means no architecture is known, and then no need is claimed. On Apple silicon,
    // {x86_64} gives true and {x86_64, arm64} false; on an Intel Mac the result is false whatever
    // the set holds.
    const bool needsRosetta = mac.isAppleSilicon() && !types.isEmpty() && !types.contains(cpuTypeArm64);
    return {{QStringLiteral("displayName"), displayName(app, *platform.defaults, *platform.globalDefaults)},
            {QStringLiteral("architectures"), architectureNames(types)},
            {QStringLiteral("needsRosetta"), needsRosetta}};
}

QString sourceText(UpdateSource source)
{
    return rawValue(source);
}

} // namespace

CommandOutcome inspectScan(const QStringList &arguments)
{
    const auto options = parseMacOptions(arguments);
    if (!options)
        return options.error();
    const Platform platform = Platform::createDefault();
    // An explicit --system-root wins over the environment, as --home does over the user's home
    // below.
    const SystemPaths paths = options->systemRoot ? SystemPaths(*options->systemRoot) : SystemPaths::fromEnvironment();
    const AppScanner::Scanner scanner(paths, options->home.value_or(QDir::homePath()), platform.openDomain);
    QJsonArray apps;
    for (const InstalledApp &app : scanner.scanAll(false)) {
        QJsonObject record = encodeRecord(app, encodeInstalledApp);
        // The facts come from the options' Mac, not necessarily this machine, so the Rosetta
        // answer can be asked for another one. The separate key keeps them apart from the record's
        // own fields.
        record.insert(QStringLiteral("_facts"), facts(app, platform, options->facts));
        apps.append(record);
    }
    QTextStream(stdout) << QJsonDocument(apps).toJson(QJsonDocument::Indented);
    return 0;
}

CommandOutcome inspectSampleMac(const QStringList &given)
{
    QStringList arguments = given;
    // removeAll takes the switch out wherever it stands and however often, so what remains for
    // checkPositionals should be DIR alone. An unknown switch stays in the list and is judged
    // there.
    const bool serve = arguments.removeAll(QStringLiteral("--serve")) > 0;
    const bool logRequests = arguments.removeAll(QStringLiteral("--log-requests")) > 0;
    if (auto wrong = checkPositionals(arguments, u"DIR"))
        return *wrong;
    // Refused rather than ignored, since without a server there are no requests to log.
    if (logRequests && !serve)
        return WrongArguments{QStringLiteral("--log-requests is for --serve")};
    // Made absolute so that the folder no longer depends on the current directory.
    const QString folder = QDir(arguments.first()).absolutePath();
    // serveSampleMac makes the folder and writes the Mac itself, so the steps below must not run
    // as well. Its return value becomes the exit code.
    if (serve)
        return serveSampleMac(folder, logRequests);
    if (!QDir().mkpath(folder)) {
        err() << "quillmoss-inspect: cannot make " << folder << '\n';
        return 1;
    }
    // No feed origin is passed here, unlike in the served form, because no server is running.
    const auto mac = test::SampleMac::write(folder);
    if (!mac) {
        err() << "quillmoss-inspect: cannot write the sample Mac under " << folder << '\n';
        return 1;
    }
    QJsonArray listed;
    for (const test::SampleApp &app : mac->listed) {
        QJsonObject entry{{QStringLiteral("bundleIdentifier"), app.bundleIdentifier},
                          {QStringLiteral("shortVersion"), app.shortVersion},
                          {QStringLiteral("source"), sourceText(app.source)},
                          {QStringLiteral("location"), app.location}};
        // The key is left out, not set to null, when the app has no such value.
        if (app.updatedBy)
            entry.insert(QStringLiteral("updatedBy"), *app.updatedBy);
        listed.append(entry);
    }
    const QJsonObject description{{QStringLiteral("systemRoot"), mac->systemRoot},
                                  {QStringLiteral("home"), mac->home},
                                  {QStringLiteral("listed"), listed},
                                  {QStringLiteral("leftOut"), QJsonArray::fromStringList(mac->leftOut)}};
    QTextStream(stdout) << QJsonDocument(description).toJson(QJsonDocument::Indented);
    return 0;
}

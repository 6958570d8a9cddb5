#include "InspectMoveMacUpdater.h"

#include "InspectInput.h"

#include "core/Timestamp.h"
#include "move/MacUpdaterImport.h"
#include "platform/Platform.h"
#include "platform/PropertyList.h"
#include "records/AppScanner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <optional>

using namespace quillmoss;

const char inspectMacUpdaterPlanUsage[] =
    R"(  macupdater-plan [--prefs FILE] [--system-root DIR] [--home DIR] [--now DATE]
      scans the Mac (defaults: the environment's system root, the user's home) and prints what
      the other updater's settings would change as {"ignore": [ID], "skip": {ID: VERSION}};
      the settings are FILE (XML, binary or old-style text), else those the program finds in
      that updater's preference domain or under the home folder. DATE (ISO 8601, default now)
      decides which entries have expired. Exits with 1 when there are no settings to read.
)";

namespace {

struct Options {
    std::optional<QString> prefs;
    std::optional<QString> systemRoot;
    std::optional<QString> home;
    std::optional<QDateTime> now;
};

std::optional<WrongArguments> readOptions(const QStringList &arguments, Options &options)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        std::optional<QString> *target = argument == u"--prefs"         ? &options.prefs
                                         : argument == u"--system-root" ? &options.systemRoot
                                         : argument == u"--home"        ? &options.home
                                                                        : nullptr;
        if (!target && argument != u"--now")
            return unexpectedArgument(argument);
        if (i + 1 >= arguments.size())
            return missingValue(argument);
        const QString &value = arguments.at(++i);
        if (target) {
            *target = argument == u"--prefs" ? value : QDir(value).absolutePath();
            continue;
        }
        const std::optional<Timestamp> date = Timestamp::fromIso8601(value);
        if (!date)
            return WrongArguments{QStringLiteral("--now needs an ISO 8601 date, not %1").arg(value)};
        options.now = date->toDateTime();
    }
    return std::nullopt;
}

QJsonObject planJson(const MacUpdaterImport::Plan &plan)
{
    QStringList ignored(plan.ignore.cbegin(), plan.ignore.cend());
    std::sort(ignored.begin(), ignored.end());
    QJsonObject skip;
    for (auto entry = plan.skip.cbegin(); entry != plan.skip.cend(); ++entry)
        skip.insert(entry.key(), entry.value());
    return {{QStringLiteral("ignore"), QJsonArray::fromStringList(ignored)}, {QStringLiteral("skip"), skip}};
}

} // namespace

CommandOutcome inspectMacUpdaterPlan(const QStringList &arguments)
{
    Options options;
    if (auto wrong = readOptions(arguments, options))
        return *wrong;
    const Platform platform = Platform::createDefault();
    const QString home = options.home.value_or(QDir::homePath());

    std::optional<MacUpdaterImport::Settings> settings;
    if (options.prefs) {
        const std::optional<QByteArray> bytes = readInputFile(*options.prefs, PropertyList::maxInputBytes);
        if (!bytes)
            return 1;
        settings = MacUpdaterImport::readSettings(*bytes);
    } else {
        settings = MacUpdaterImport::load(platform.openDomain, home);
    }
    if (!settings) {
        QTextStream(stderr) << "quillmoss-inspect: no settings of the other updater to read\n";
        return 1;
    }

    const SystemPaths paths = options.systemRoot ? SystemPaths(*options.systemRoot) : SystemPaths::fromEnvironment();
    const AppScanner::Scanner scanner(paths, home, platform.openDomain);
    QList<MacUpdaterImport::InstalledApp> apps;
    for (const InstalledApp &app : scanner.scanAll(false))
        apps.append({app.bundleIdentifier, app.path.toLocalFile(), app.name});
    const MacUpdaterImport::Plan plan =
        MacUpdaterImport::plan(*settings, apps, options.now.value_or(QDateTime::currentDateTimeUtc()), home);
    QTextStream(stdout) << QJsonDocument(planJson(plan)).toJson(QJsonDocument::Indented);
    return 0;
}

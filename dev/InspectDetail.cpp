#include "InspectDetail.h"

#include "FreshDefaults.h"
#include "InspectHistoryFile.h"
#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/InstallerKit.h"
#include "app/MacChecker.h"
#include "backups/AppDataBackups.h"
#include "backups/DataMeasure.h"
#include "backups/RollbackArchives.h"
#include "backups/RollbackStore.h"
#include "backups/StorePath.h"
#include "model/SetappClient.h"
#include "platform/AppLocator.h"
#include "platform/Platform.h"
#include "records/AppDisplayName.h"
#include "records/ByteCountText.h"
#include "records/DataBackupSettings.h"
#include "ui/detail/DetailActionBar.h"
#include "ui/detail/DetailDataTexts.h"
#include "ui/detail/DetailFactChips.h"
#include "ui/detail/DetailHeaderTexts.h"
#include "ui/detail/DetailRollbackAlert.h"
#include "ui/detail/DetailStatusLines.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <qcoro/qcorotask.h>

using namespace quillmoss;

const char inspectDetailUsage[] =
    R"(  detail --sample [--history FILE] [--now ISO-8601] BUNDLEID
  detail --system-root DIR --home DIR [--history FILE] [--now ISO-8601] BUNDLEID
      checks the Mac as `check` does and prints what the detail sheet says of the app BUNDLEID,
      with the settings of a fresh install and the history of FILE: {"statusWord",
      "versionChange": {"installed", "offered", "tags"} | null, "sizeAndRelease",
      "installedLine", "statusLines", "chips": [{"symbol", "text", "info", "muted"}], "recent",
      "downloadDetails", "setapp": {"newer", "openButton"} | null,
      "actionBar": [{"title", "kind", "enabled"}], "autoUpdate": {"on", "note"} | null,
      "dataSwitch": {"on", "help"} | null, "dataSection": {"mode", "status", "buttons"} | null,
      "rollbackAlert": {"title", "buttons", "message"}}; the app's data folders and the backup
      store are this user's (the XDG data folder), read as the sheet reads them
)";

namespace {

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

// What the lower block reads of the app's data and of the backup store, besides its record.
struct KeptFacts {
    QList<DetailDataTexts::Folder> folders;
    DataBackup::Retention retention = DataBackup::Retention::threeDays;
    bool dataBackupAll = false;
    bool dataBackedUp = false;
    std::optional<QDateTime> latestData;
    std::optional<QDateTime> unchangedSince;
    bool hasSnapshot = false;
    DetailRollbackAlert::Facts rollback;
    bool canRollBack = false;
    QString home;
    QDateTime now;
};

// The lower block with no job and no rollback running.
void describeActions(QJsonObject &out, const AppRecord &record, const DetailContext &context, const KeptFacts &kept)
{
    QJsonArray bar;
    for (const DetailAction &action :
         DetailActionBar::actions(record, {.ignored = context.ignored, .canRollBack = kept.canRollBack}))
        bar.append(QJsonObject{{QStringLiteral("title"), action.title},
                               {QStringLiteral("kind"), action.kind},
                               {QStringLiteral("enabled"), action.enabled}});
    out.insert(QStringLiteral("actionBar"), bar);
    const bool autoUpdate = context.autonomy != AutonomyLevel::nothing && record.hasManagedSource();
    out.insert(QStringLiteral("autoUpdate"),
               autoUpdate
                   ? QJsonValue(QJsonObject{{QStringLiteral("on"), !context.manualOnly},
                                            {QStringLiteral("note"), DetailHeaderTexts::automaticUpdateNote(context)}})
                   : QJsonValue());
    const DetailDataTexts::SectionFacts section{.managedSource = record.hasManagedSource(),
                                                .keepPreviousVersion = context.keepPreviousVersion,
                                                .hasFolders = !kept.folders.isEmpty(),
                                                .hasSnapshot = kept.hasSnapshot,
                                                .dataBackedUp = kept.dataBackedUp};
    out.insert(
        QStringLiteral("dataSwitch"),
        DetailDataTexts::showsSwitch(section) ? QJsonValue(QJsonObject{
            {QStringLiteral("on"), kept.dataBackedUp},
            {QStringLiteral("help"), DetailDataTexts::dataBackupHelp(kept.folders, kept.retention, kept.dataBackupAll,
                                                                     kept.home, context.locale)}})
                                              : QJsonValue());
    const QString mode = DetailDataTexts::sectionMode(section);
    const QString status = DetailDataTexts::dataStatus({.latest = kept.latestData,
                                                        .unchangedSince = kept.unchangedSince,
                                                        .now = kept.now,
                                                        .locale = context.locale,
                                                        .zone = context.zone});
    out.insert(QStringLiteral("dataSection"),
               mode.isEmpty()
                   ? QJsonValue()
                   : QJsonValue(QJsonObject{{QStringLiteral("mode"), mode},
                                            {QStringLiteral("status"), status},
                                            {QStringLiteral("buttons"),
                                             QJsonArray::fromStringList(DetailDataTexts::sectionButtons(section))}}));
    QJsonArray buttons;
    for (const DetailRollbackAlert::Button &button : DetailRollbackAlert::buttons(kept.rollback))
        buttons.append(button.title);
    out.insert(QStringLiteral("rollbackAlert"),
               QJsonObject{{QStringLiteral("title"), DetailRollbackAlert::title(kept.rollback)},
                           {QStringLiteral("buttons"), buttons},
                           {QStringLiteral("message"), DetailRollbackAlert::message(kept.rollback)}});
}

// Reads the app's data folders, its backups and what was kept with its newest kept version
// through the same parts the app's sheet reads them with, over the settings of a fresh install.
KeptFacts readKept(InstallerKit &kit, const UserDefaults &defaults, const AppRecord &record,
                   const DetailContext &context, const QDateTime &now)
{
    const QString id = record.id();
    KeptFacts kept;
    for (const QString &folder : kit.dataBackups().dataLocations(record.app.path.toLocalFile(), id))
        kept.folders.append({folder, DataBackup::measureItem(folder).bytes});
    kept.retention = loadDataRetention(defaults);
    kept.dataBackupAll = defaults.boolValue(QString::fromUtf16(DataBackup::allAppsKey)).value_or(false);
    kept.dataBackedUp = isDataBackupEnabled(id, defaults);
    const DataBackup::RunDates unchanged = loadSnapshotRuns(defaults, DataBackup::unchangedKey);
    if (unchanged.contains(id))
        kept.unchangedSince = unchanged.value(id);
    const RollbackStore &store = kit.store();
    const QString root = store.availableBackupsRoot().value_or(store.backupsRoot());
    if (const std::optional<DataBackup::Snapshot> latest = AppDataBackups::latestDataBackup(root, id))
        kept.latestData = latest->manifest.date.toDateTime();
    if (const std::optional<QString> folder = StorePath::of(root, {id, StorePath::snapshots}))
        kept.hasSnapshot = !DataBackup::snapshots(*folder).isEmpty();
    const RollbackArchives &archives = kit.rollbackArchives();
    const std::optional<QString> archive = archives.rollbackArchive(id);
    kept.canRollBack =
        archives.earlierVersionArchive(id, {record.app.shortVersion, record.app.buildVersion}).has_value();
    kept.rollback = {.name = displayName(record.app, context.locale.name()),
                     .installedVersion = record.app.shortVersion,
                     .settingsKept = archives.rollbackSettingsFolder(id).has_value(),
                     .data = archives.rollbackDataSummary(id),
                     .archiveLabel =
                         archive ? std::optional(DetailRollbackAlert::archiveLabel(*archive)) : std::nullopt,
                     .year = context.year,
                     .locale = context.locale};
    kept.home = QDir::homePath();
    kept.now = now;
    return kept;
}

QJsonObject describe(const AppRecord &record, const DetailContext &context, bool setappInstalled, const KeptFacts &kept)
{
    QJsonValue change;
    if (const std::optional<DetailVersionChange> offered = DetailHeaderTexts::versionChange(record, context)) {
        QJsonArray tags;
        for (const AppFactTag &tag : offered->tags)
            tags.append(tag.text);
        change = QJsonObject{{QStringLiteral("installed"), offered->installed},
                             {QStringLiteral("offered"), offered->offered},
                             {QStringLiteral("tags"), tags}};
    }
    const bool here = DetailHeaderTexts::offersUpdateHere(record);
    QJsonArray chips;
    for (const DetailChip &chip : DetailFactChips::factChips(record, context))
        chips.append(QJsonObject::fromVariantMap(chip.toVariant()));
    QJsonValue setapp;
    if (record.app.isSetappManaged())
        setapp = QJsonObject{{QStringLiteral("newer"), textOrNull(DetailHeaderTexts::setappNewerText(record))},
                             {QStringLiteral("openButton"), setappInstalled}};
    QJsonObject out{
        {QStringLiteral("statusWord"), DetailHeaderTexts::statusWord(record, context)},
        {QStringLiteral("versionChange"), change},
        {QStringLiteral("sizeAndRelease"),
         here ? QJsonValue(DetailHeaderTexts::sizeAndReleaseText(record, context)) : QJsonValue()},
        {QStringLiteral("installedLine"), here ? QJsonValue() : QJsonValue(DetailHeaderTexts::installedLine(record))},
        {QStringLiteral("statusLines"), QJsonArray::fromStringList(DetailStatusLines::statusLines(record, context))},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("recent"), textOrNull(DetailFactChips::recentHistoryText(context))},
        {QStringLiteral("downloadDetails"), textOrNull(DetailFactChips::downloadDetails(record, context))},
        {QStringLiteral("setapp"), setapp},
    };
    describeActions(out, record, context, kept);
    return out;
}

int printDetail(const SystemPaths &paths, const QString &home, const MacOptions &options, const ServiceAddresses &where,
                const QString &id, const QList<HistoryEntry> &history, const QDateTime &now)
{
    Platform platform = Platform::createDefault(paths);
    platform.facts = options.facts;
    platform.defaults = std::make_unique<FreshDefaults>();
    const MacChecker mac(platform, paths, home, options.facts, where);
    const UpdateChecker::FullCheck checked = QCoro::waitFor(mac.checker().checkAll([](int, int) {}, false));
    const auto found = std::find_if(checked.records.begin(), checked.records.end(),
                                    [&](const AppRecord &record) { return record.id() == id; });
    if (found == checked.records.end()) {
        QTextStream(stderr) << "quillmoss-inspect: no app " << id << " was found\n";
        return 1;
    }
    const AppRecord &record = *found;
    DetailContext context;
    context.canUpdateInApp = record.canUpdateInApp();
    context.year = now.toUTC().date().year();
    for (const HistoryEntry &entry : history) {
        if (entry.itemID == id)
            context.history.append(entry);
    }
    const std::optional<qint64> bytes =
        record.update ? (record.update->deltaSize ? record.update->deltaSize : record.update->downloadSize)
                      : record.app.sizeOnDisk;
    if (bytes)
        context.sizeText = fileByteCount(*bytes, context.locale);
    const bool setappInstalled = isSetappInstalled(*AppLocator::applicationFolders(paths));
    InstallerKit kit(platform,
                     {.home = home, .programBundle = paths.resolve(QStringLiteral("/Applications/Quillmoss.app"))});
    const KeptFacts kept = readKept(kit, *platform.defaults, record, context, now);
    QTextStream(stdout)
        << QJsonDocument(describe(record, context, setappInstalled, kept)).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

CommandOutcome inspectDetail(const QStringList &arguments)
{
    QStringList rest;
    std::optional<QString> historyFile;
    QDateTime now = QDateTime::currentDateTimeUtc();
    std::optional<QString> id;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--history" || argument == u"--now") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            const QString value = arguments.at(++i);
            if (argument == u"--history") {
                historyFile = value;
            } else {
                now = QDateTime::fromString(value, Qt::ISODate);
                if (!now.isValid())
                    return WrongArguments{QStringLiteral("--now %1 is no ISO-8601 date and time").arg(value)};
            }
        } else if (argument == u"--system-root" || argument == u"--home" || argument == u"--mac-version") {
            rest.append(argument);
            if (i + 1 < arguments.size())
                rest.append(arguments.at(++i));
        } else if (argument.startsWith(u"--")) {
            rest.append(argument);
        } else if (!id) {
            id = argument;
        } else {
            return unexpectedArgument(argument);
        }
    }
    if (!id)
        return missingArgument(QStringLiteral("BUNDLEID"));
    const auto options = parseSampleOrMacOptions(rest);
    if (!options)
        return options.error();
    QList<HistoryEntry> history;
    if (historyFile) {
        std::optional<QList<HistoryEntry>> read = readHistoryFile(*historyFile);
        if (!read)
            return 1;
        history = std::move(*read);
    }
    if (options->flags.contains(QStringLiteral("--sample"))) {
        const QTemporaryDir folder;
        const test::SampleFeeds feeds;
        const auto mac = prepareSampleMac(folder, feeds);
        if (!mac)
            return 1;
        return printDetail(SystemPaths(mac->systemRoot), mac->home, *options, sampleServices(feeds), *id, history, now);
    }
    return printDetail(SystemPaths(*options->systemRoot), *options->home, *options, ServiceAddresses{}, *id, history,
                       now);
}

#include "InspectBackups.h"

#include "InspectBackupGroups.h"
#include "InspectData.h"
#include "backups/KeptVersions.h"
#include "backups/RollbackStore.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "platform/TreeCopier.h"
#include "platform/VolumeInfo.h"
#include "ui/settings/BackupSettingsTexts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <optional>
#include <variant>

using namespace quillmoss;

const char inspectBackupsUsage[] = R"(  backups location DIR
      whether DIR can take the backup store, as this user's store stands:
      {"check": case, "fsType": type or null, "volumeName": name or null},
      with "format" for the case unsupportedFormat
  backups list [--root DIR]
      the kept versions, newest first, and each app's newest data-only snapshot, of the store
      in DIR (default: this user's store): {"kept": [{"bundleID", "version", "url", "date",
      "size", "isForward", "data"}], "snapshots": [{"bundleID", "data"}]}, each "data" a data
      summary as `data snapshots` prints it, or null
  backups summary [--root DIR]
      what the Settings window says the store in DIR (default: this user's store) holds:
      {"apps", "total", "dataTotal", "text"}, sizes in bytes, "text" in en_US
  backups groups --sample
  backups groups [--root DIR] [--system-root DIR --home DIR]
      the Backups page's groups of the store in DIR (default: this user's store) over the apps
      a scan of the Mac finds (default: this Mac), named in en_US, removal dates in UTC:
      {"groups": [{"id", "name", "installed", "tag", "detailLine", "latestDate",
      "returnedWithData", "backups", "snapshot", "entries"}], "versionsTotal", "dataTotal",
      "driveNotice"}, "backups" a count, "tag" and "driveNotice" null when none; "entries" the
      group's dated lines newest first: [{"id", "date", "version", "latest", "note", "size",
      "action", "contents": {"lines", "leftOut"} or null}]; --sample writes the sample Mac
      and its store in a temporary folder and lists those
)";

namespace {

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QString absolute(const QString &given)
{
    return QDir::isAbsolutePath(given) ? given : QDir::current().absoluteFilePath(given);
}

// The store's root from "--root DIR", else this user's store in force; or what is wrong.
std::variant<QString, CommandOutcome> storeRoot(const QStringList &arguments)
{
    std::optional<QString> root;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) != u"--root")
            return unexpectedArgument(arguments.at(i));
        if (i + 1 >= arguments.size())
            return missingValue(arguments.at(i));
        root = absolute(arguments.at(++i));
    }
    if (root)
        return *root;
    const Platform platform = Platform::createDefault();
    const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    const std::unique_ptr<TreeCopier> copier = TreeCopier::system(platform.paths);
    const RollbackStore store(*platform.defaults, platform.folders, *volumes, *copier);
    return store.availableBackupsRoot().value_or(store.backupsRoot());
}

CommandOutcome summary(const QStringList &arguments)
{
    const std::variant<QString, CommandOutcome> root = storeRoot(arguments);
    if (const auto *wrong = std::get_if<CommandOutcome>(&root))
        return *wrong;
    const std::unique_ptr<PrivateSize> sizes = PrivateSize::system();
    const BackupSettingsTexts::Summary found = BackupSettingsTexts::summarize(std::get<QString>(root), *sizes);
    const QJsonObject answer{{QStringLiteral("apps"), found.apps},
                             {QStringLiteral("total"), found.total},
                             {QStringLiteral("dataTotal"), found.dataTotal},
                             {QStringLiteral("text"), BackupSettingsTexts::summaryText(
                                                          found, QLocale(QLocale::English, QLocale::UnitedStates))}};
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}

CommandOutcome list(const QStringList &arguments)
{
    const std::variant<QString, CommandOutcome> storeFolder = storeRoot(arguments);
    if (const auto *wrong = std::get_if<CommandOutcome>(&storeFolder))
        return *wrong;
    const std::optional<QString> root = std::get<QString>(storeFolder);

    const std::unique_ptr<PrivateSize> sizes = PrivateSize::system();
    QJsonArray kept;
    const QList<Backup> backups = allKeptVersions(*root, *sizes);
    for (const Backup &backup : backups) {
        kept.append(QJsonObject{
            {QStringLiteral("bundleID"), backup.bundleID},
            {QStringLiteral("version"), backup.version},
            {QStringLiteral("url"), backup.url},
            {QStringLiteral("date"), backup.date.toIso8601()},
            {QStringLiteral("size"), backup.size},
            {QStringLiteral("isForward"), backup.isForward},
            {QStringLiteral("data"), backup.data ? QJsonValue(dataSummaryJson(*backup.data)) : QJsonValue()},
        });
    }
    QJsonArray snapshots;
    const QList<Snapshot> found = allDataSnapshots(*root, *sizes);
    for (const Snapshot &snapshot : found) {
        snapshots.append(QJsonObject{
            {QStringLiteral("bundleID"), snapshot.bundleID},
            {QStringLiteral("data"), dataSummaryJson(snapshot.data)},
        });
    }
    const QJsonObject answer{{QStringLiteral("kept"), kept}, {QStringLiteral("snapshots"), snapshots}};
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

CommandOutcome inspectBackups(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    if (arguments.first() == u"list")
        return list(arguments.mid(1));
    if (arguments.first() == u"groups")
        return inspectBackupGroups(arguments.mid(1));
    if (arguments.first() == u"summary")
        return summary(arguments.mid(1));
    if (arguments.first() != u"location")
        return WrongArguments{QStringLiteral("unknown backups command %1").arg(arguments.first())};
    const QStringList args = arguments.mid(1);
    if (auto wrong = checkPositionals(args, u"DIR")) {
        wrong->problem += QStringLiteral(" (backups location DIR)");
        return *wrong;
    }
    // Not cleaned as text: the check resolves ".." after a link as the system does.
    const QString given = args.first();
    const QString folder = QDir::isAbsolutePath(given) ? given : QDir::currentPath() + u'/' + given;

    const Platform platform = Platform::createDefault();
    const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
    const std::unique_ptr<TreeCopier> copier = TreeCopier::system(platform.paths);
    const RollbackStore store(*platform.defaults, platform.folders, *volumes, *copier);

    const BackupLocationCheck check = store.checkBackupLocation(folder);
    QJsonObject answer{{QStringLiteral("check"), rawValue(check.value)}};
    if (check.value == BackupLocationCheck::Case::unsupportedFormat)
        answer.insert(QStringLiteral("format"), check.format);
    const std::optional<VolumeInfo::Facts> facts = volumes->facts(folder);
    answer.insert(QStringLiteral("fsType"), orNull(facts ? std::optional(facts->fileSystemType) : std::nullopt));
    answer.insert(QStringLiteral("volumeName"), orNull(RollbackStore::volumeName(folder)));
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}

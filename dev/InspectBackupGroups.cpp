#include "InspectBackupGroups.h"

#include "InspectMacOptions.h"
#include "backups/RollbackStore.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "platform/TreeCopier.h"
#include "platform/VolumeInfo.h"
#include "records/AppDisplayName.h"
#include "records/AppScanner.h"
#include "support/SampleBackupStore.h"
#include "support/SampleMac.h"
#include "ui/backups/BackupEntries.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>

using namespace quillmoss;

namespace {

QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The group's detail lines, each with its contents whether or not the page shows them.
QJsonArray entriesJson(const BackupGroups::AppGroup &group, const QLocale &locale)
{
    QJsonArray entries;
    const QList<BackupEntryLine> rows = BackupEntries::rows(
        group, {.now = QDateTime::currentDateTimeUtc(), .locale = locale, .zone = QTimeZone::utc(), .expanded = {}});
    for (const BackupEntryLine &row : rows) {
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), row.id);
        entry.insert(QStringLiteral("date"), row.date);
        entry.insert(QStringLiteral("latest"), row.latest);
        entry.insert(QStringLiteral("note"), row.note);
        entry.insert(QStringLiteral("size"), row.size);
        // A snapshot has no version, and most entries no action.
        entry.insert(QStringLiteral("version"), orNull(row.version));
        entry.insert(QStringLiteral("action"), orNull(row.action));
        entry.insert(QStringLiteral("contents"),
                     row.hasContents ? QJsonValue(
                         QJsonObject{{QStringLiteral("lines"), QJsonArray::fromStringList(row.contentLines)},
                                     {QStringLiteral("leftOut"), row.leftOut}})
                                     : QJsonValue(QJsonValue::Null));
        entries.append(entry);
    }
    return entries;
}

QJsonObject groupsJson(const QList<BackupGroups::AppGroup> &groups, const QString &driveNotice)
{
    const QLocale locale(QStringLiteral("en_US"));
    QJsonArray listed;
    for (const BackupGroups::AppGroup &group : groups) {
        const std::optional<BackupsPagePresenter::Tag> tag = BackupsPagePresenter::tag(group);
        listed.append(QJsonObject{
            {QStringLiteral("id"), group.id},
            {QStringLiteral("name"), group.name()},
            {QStringLiteral("installed"), group.isInstalled()},
            {QStringLiteral("tag"), tag ? QJsonValue(tag->text) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("detailLine"),
             BackupsPagePresenter::detailLine(group, std::nullopt, false, locale, QTimeZone::utc())},
            {QStringLiteral("latestDate"), group.latestDate().toIso8601()},
            {QStringLiteral("returnedWithData"), group.returnedWithData()},
            {QStringLiteral("backups"), int(group.backups.size())},
            {QStringLiteral("snapshot"), group.snapshot.has_value()},
            {QStringLiteral("entries"), entriesJson(group, locale)},
        });
    }
    return {{QStringLiteral("groups"), listed},
            {QStringLiteral("versionsTotal"), BackupGroups::versionsTotal(groups)},
            {QStringLiteral("dataTotal"), BackupGroups::dataTotal(groups)},
            {QStringLiteral("driveNotice"), orNull(driveNotice)}};
}

QList<BackupGroups::NamedRecord> scannedRecords(const QString &systemRoot, const QString &home,
                                                const Platform &platform)
{
    const AppScanner::Scanner scanner(SystemPaths(systemRoot), home, platform.openDomain);
    QList<BackupGroups::NamedRecord> records;
    for (const InstalledApp &app : scanner.scanAll(false)) {
        AppRecord record;
        record.app = app;
        records.append({record, displayName(app, QStringLiteral("en_US"))});
    }
    return records;
}

} // namespace

CommandOutcome inspectBackupGroups(const QStringList &arguments)
{
    QStringList macArguments;
    std::optional<QString> root;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) != u"--root") {
            macArguments.append(arguments.at(i));
            continue;
        }
        if (i + 1 >= arguments.size())
            return missingValue(arguments.at(i));
        root = QDir(arguments.at(++i)).absolutePath();
    }
    const auto options = parseMacOptions(macArguments, {QStringLiteral("--sample")});
    if (!options)
        return options.error();
    const bool sample = options->flags.contains(QStringLiteral("--sample"));
    if (sample && (root || options->systemRoot || options->home))
        return WrongArguments{QStringLiteral("--sample stands alone")};
    if (options->systemRoot.has_value() != options->home.has_value())
        return WrongArguments{QStringLiteral("--system-root and --home go together")};

    const Platform platform = Platform::createDefault();
    const std::unique_ptr<PrivateSize> sizes = PrivateSize::system();
    const QLocale locale(QStringLiteral("en_US"));
    if (sample) {
        QTemporaryDir folder;
        const std::optional<test::SampleMac> mac =
            folder.isValid() ? test::SampleMac::write(folder.path()) : std::nullopt;
        const QString store = folder.path() + QStringLiteral("/store");
        if (!mac || !test::writeSampleBackupStore(store, QDateTime::currentDateTimeUtc()))
            return WrongArguments{QStringLiteral("the sample could not be written")};
        const auto records = scannedRecords(mac->systemRoot, mac->home, platform);
        QTextStream(stdout) << QJsonDocument(groupsJson(BackupGroups::build(store, records, locale, *sizes), {}))
                                   .toJson(QJsonDocument::Indented);
        return 0;
    }

    QString driveNotice;
    if (!root) {
        const std::unique_ptr<VolumeInfo> volumes = VolumeInfo::system();
        const std::unique_ptr<TreeCopier> copier = TreeCopier::system(platform.paths);
        const RollbackStore store(*platform.defaults, platform.folders, *volumes, *copier);
        root = store.availableBackupsRoot().value_or(store.backupsRoot());
        if (const std::optional<QString> location = store.backupLocation(); location && store.backupLocationMissing())
            driveNotice = BackupsPagePresenter::driveNoticeText(BackupGroupsSource::driveName(*location));
    }
    const auto records = scannedRecords(options->systemRoot.value_or(platform.paths.root()),
                                        options->home.value_or(QDir::homePath()), platform);
    QTextStream(stdout) << QJsonDocument(groupsJson(BackupGroups::build(*root, records, locale, *sizes), driveNotice))
                               .toJson(QJsonDocument::Indented);
    return 0;
}

#include "InspectDataReview.h"

#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/MacChecker.h"
#include "backups/AppDataBackups.h"
#include "backups/DataMeasure.h"
#include "backups/RollbackStore.h"
#include "platform/FileCloner.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "platform/ProcessTable.h"
#include "platform/TreeCopier.h"
#include "platform/VolumeInfo.h"
#include "records/AppDisplayName.h"
#include "ui/backups/DataBackupReviewPresenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

using namespace quillmoss;

namespace {

QJsonObject review(const QList<AppRecord> &records, bool choosing)
{
    const Platform platform = Platform::createDefault();
    const std::unique_ptr<ProcessTable> processes = ProcessTable::system();
    const RollbackStore store(*platform.defaults, platform.folders, *platform.volumes, *platform.copier);
    const AppDataBackups data(store, platform.folders, *platform.volumes, *platform.sizes, *platform.cloner, *processes,
                              platform.clock);
    const QString root = store.availableBackupsRoot().value_or(store.backupsRoot());
    const QLocale english(QStringLiteral("en_US"));

    // A fresh install backs up no app's data: reviewing leaves none out, choosing has none chosen.
    QList<DataBackup::Estimate::App> measured;
    for (const AppRecord &record : records) {
        if (!record.hasManagedSource())
            continue;
        const DataBackup::Measure figures =
            DataBackup::measureItems(data.dataLocationsToBackUp(record.app.path.toLocalFile(), record.id(), root));
        measured.append({.id = record.id(),
                         .name = displayName(record.app, english.name()),
                         .bytes = figures.bytes,
                         .files = figures.files,
                         .excluded = choosing});
    }
    const DataBackup::Estimate estimate = DataBackup::appsWithData(measured);
    QJsonArray apps;
    for (const DataBackup::Estimate::App &app : estimate.apps) {
        const auto tag = DataBackupReviewPresenter::tag(app, choosing, english);
        apps.append(QJsonObject{{QStringLiteral("id"), app.id},
                                {QStringLiteral("name"), app.name},
                                {QStringLiteral("bytes"), app.bytes},
                                {QStringLiteral("files"), app.files},
                                {QStringLiteral("tag"), tag ? QJsonValue(tag->text) : QJsonValue()}});
    }
    const std::optional<DataBackup::Space> space = QCoro::waitFor(data.backupSpace());
    const auto note = DataBackupReviewPresenter::spaceNote(estimate, space, english);
    return {{QStringLiteral("apps"), apps},
            {QStringLiteral("withoutData"), estimate.withoutData},
            {QStringLiteral("total"), DataBackupReviewPresenter::totalText(estimate, choosing, english)},
            {QStringLiteral("space"), space ? QJsonValue(QJsonObject{{QStringLiteral("spare"), space->spare},
                                                                     {QStringLiteral("free"), space->free},
                                                                     {QStringLiteral("capacity"), space->capacity},
                                                                     {QStringLiteral("clones"), space->clones}})
                                            : QJsonValue()},
            {QStringLiteral("spaceNote"), note ? QJsonValue(note->text) : QJsonValue()}};
}

int printReview(const SystemPaths &paths, const QString &home, const MacOptions &options, const ServiceAddresses &where)
{
    const MacChecker mac(paths, home, options.facts, where);
    const UpdateChecker::FullCheck checked = QCoro::waitFor(mac.checker().checkAll([](int, int) {}, false));
    const bool choosing = options.flags.contains(QStringLiteral("--choosing"));
    QTextStream(stdout) << QJsonDocument(review(checked.records, choosing)).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

CommandOutcome inspectDataReview(const QStringList &arguments)
{
    const auto options = parseMacOptions(arguments, {QStringLiteral("--sample"), QStringLiteral("--choosing")});
    if (!options)
        return options.error();
    const bool sample = options->flags.contains(QStringLiteral("--sample"));
    if (sample == (options->systemRoot || options->home))
        return WrongArguments{QStringLiteral("give either --sample or both --system-root and --home")};
    if (!sample && !(options->systemRoot && options->home))
        return WrongArguments{QStringLiteral("--system-root and --home go together")};
    if (sample) {
        const QTemporaryDir folder;
        const test::SampleFeeds feeds;
        const auto mac = prepareSampleMac(folder, feeds);
        if (!mac)
            return 1;
        return printReview(SystemPaths(mac->systemRoot), mac->home, *options, sampleServices(feeds));
    }
    return printReview(SystemPaths(*options->systemRoot), *options->home, *options, ServiceAddresses{});
}

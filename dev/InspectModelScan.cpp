#include "InspectModelScan.h"

#include "InspectMacOptions.h"
#include "InspectSample.h"
#include "SampleSystemTools.h"

#include "app/AppWiring.h"
#include "backups/BundleInfo.h"
#include "core/JsonEncoder.h"
#include "core/RawEnum.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "queue/JobResult.h"
#include "queue/UpdateQueue.h"
#include "records/RecordCodec.h"
#include "records/VersionDisplay.h"
#include "rollback/RollbackCenter.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleAppcastUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <iterator>
#include <variant>

using namespace quillmoss;

const char inspectModelScanUsage[] =
    R"(  model-scan --sample [--twice] [--update-all] [--mac-version V] [--arm64|--intel]
      the app model on a temporary home scanning the sample Mac against its own feed server
      (notifications are recorded, not shown), once or twice; after each scan prints
      {"phase", "summary", "pending": [{"id", "via", "version"}], "notice",
      "notifications": [{"identifier", "title", "body", "ids"}], "scanProgress": [done, total]};
      with --update-all, then updates every pending app through the queue and prints, instead
      of the scans, one document {"scan": {...} (the scan the updates followed; with --twice
      the first one in "firstScan"), "results": [{"id", "outcome", "reason", "detail"}],
      "history": [{"itemID", "from", "to", "source", "trigger", "outcome"}], "notice"}: a
      failed job's "reason" is its category, its "detail" what the user reads about it
  model-scan --sample --update-all --roll-back ID [--undo] [--mac-version V] [--arm64|--intel]
      as above, then rolls app ID back to its kept version with its settings, and its data
      where a snapshot of it was kept, as the window offers (and with --undo, undoes that
      rollback), adding to the update's members
      {"rollback": {"outcome", "version", "notice"}, "undo": {...} | null}: outcome "done",
      "failed" or "refused" (it did not start), the version of the bundle on disk afterwards,
      and the completion notice, or the error text of a failure
)";

namespace {

QJsonArray texts(const QStringList &list)
{
    QJsonArray array;
    for (const QString &text : list)
        array.append(text);
    return array;
}

QJsonObject shown(const QuillmossModel &model, const QList<NotificationCenter::Request> &posted)
{
    QJsonArray pending;
    for (const AppRecord &record : model.pendingUpdates())
        pending.append(QJsonObject{{QStringLiteral("id"), record.id()},
                                   {QStringLiteral("via"), rawValue(record.update->via)},
                                   {QStringLiteral("version"), record.update->shortVersion}});
    QJsonArray notifications;
    for (const NotificationCenter::Request &request : posted)
        notifications.append(QJsonObject{{QStringLiteral("identifier"), request.identifier},
                                         {QStringLiteral("title"), request.title},
                                         {QStringLiteral("body"), request.body},
                                         {QStringLiteral("ids"), texts(request.ids)}});
    const QMetaEnum phases = QMetaEnum::fromType<QuillmossModel::Phase>();
    return {
        {QStringLiteral("phase"), QString::fromLatin1(phases.valueToKey(static_cast<int>(model.phase())))},
        {QStringLiteral("summary"),
         model.summary() ? QJsonValue(encodeRecord(*model.summary(), encodeScanSummary)) : QJsonValue()},
        {QStringLiteral("pending"), pending},
        {QStringLiteral("notice"), model.completionNotice() ? QJsonValue(*model.completionNotice()) : QJsonValue()},
        {QStringLiteral("notifications"), notifications},
        {QStringLiteral("scanProgress"), QJsonArray{model.scanProgress().done, model.scanProgress().total}},
    };
}

const char *outcomeName(const JobResult::Outcome &outcome)
{
    static constexpr const char *names[] = {"updated",     "updatedItself",   "failed",  "alreadyCurrent",
                                            "separateApp", "sameAsInstalled", "missing", "needsPermission",
                                            "cancelled",   "deferred"};
    static_assert(std::size(names) == std::variant_size_v<JobResult::Outcome>);
    return names[outcome.index()];
}

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

// Why a failed job failed, as the user reads it, with the finer reason code where there is one;
// nothing for a job that did not fail.
std::optional<QString> failureDetail(const JobResult &result)
{
    const auto *failed = std::get_if<JobResult::Failed>(&result.outcome);
    if (!failed)
        return result.failureDetail;
    if (result.failureDetail)
        return failed->message + QStringLiteral(" (") + *result.failureDetail + u')';
    return failed->message;
}

// Updates every pending app the way the user's "Update All" does and waits for the run's end.
QJsonObject updateAll(AppWiring &wiring)
{
    QJsonArray results;
    const QMetaObject::Connection collecting =
        QObject::connect(&wiring.queue(), &UpdateQueue::jobResultApplied, [&results](const JobResult &result) {
            results.append(QJsonObject{{QStringLiteral("id"), result.id},
                                       {QStringLiteral("outcome"), QString::fromLatin1(outcomeName(result.outcome))},
                                       {QStringLiteral("reason"), optionalText(result.failureReason)},
                                       {QStringLiteral("detail"), optionalText(failureDetail(result))}});
        });
    QuillmossModel &model = wiring.model();
    wiring.queue().updateAll();
    QElapsedTimer waited;
    waited.start();
    const auto running = [&model] { return model.installTask() && !model.installTask().isFinished(); };
    while (running() && waited.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(collecting);

    QJsonArray history;
    for (const HistoryEntry &entry : wiring.history().entries()) {
        const QJsonObject written = encodeRecord(entry, encodeHistoryEntry, JsonDateForm::Iso8601);
        QJsonObject shown;
        for (const char *member : {"itemID", "from", "to", "source", "trigger", "outcome"})
            shown.insert(QLatin1String(member), written.value(QLatin1String(member)));
        history.append(shown);
    }
    return {
        {QStringLiteral("results"), results},
        {QStringLiteral("history"), history},
        {QStringLiteral("notice"), model.completionNotice() ? QJsonValue(*model.completionNotice()) : QJsonValue()}};
}

// Waits for the rollback or undo just asked for to end, and tells how it went.
QJsonObject rollbackOutcome(QuillmossModel &model, const QString &id, bool started)
{
    QElapsedTimer waited;
    waited.start();
    while (model.rollbackJob() && waited.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const AppRecord record = model.recordsByID().value(id);
    const VersionAndBuild texts = readVersionAndBuild(record.app.path.toLocalFile());
    const QJsonValue version =
        texts.version ? QJsonValue(displayVersion(*texts.version, texts.build)) : QJsonValue(QJsonValue::Null);
    QString outcome = QStringLiteral("done");
    std::optional<QString> notice = model.completionNotice();
    if (!started) {
        outcome = QStringLiteral("refused");
        notice.reset();
    } else if (model.lastError()) {
        outcome = QStringLiteral("failed");
        notice = model.lastError();
    }
    return {{QStringLiteral("outcome"), outcome},
            {QStringLiteral("version"), version},
            {QStringLiteral("notice"), optionalText(notice)}};
}

// Rolls the app back as the detail sheet's choice with settings and data does, then undoes it
// when asked, as the notice's Undo does.
void rollBackAndUndo(AppWiring &wiring, const QString &id, bool undo, QJsonObject &printed)
{
    QuillmossModel &model = wiring.model();
    model.setCompletionNotice(std::nullopt);
    bool started = false;
    if (model.recordsByID().contains(id)) {
        // As the window offers it: with the app's data only where a snapshot of it was kept.
        const bool withData = QCoro::waitFor(wiring.rollback().loadRollbackDataSummary(id)).has_value();
        wiring.rollback().rollBack(model.recordsByID().value(id), true, withData);
        started = model.rollbackJob().has_value();
    }
    printed.insert(QStringLiteral("rollback"), rollbackOutcome(model, id, started));
    if (!undo) {
        printed.insert(QStringLiteral("undo"), QJsonValue());
        return;
    }
    model.setCompletionNotice(std::nullopt);
    wiring.rollback().undoRollback(id);
    started = model.rollbackJob().has_value();
    printed.insert(QStringLiteral("undo"), rollbackOutcome(model, id, started));
}

struct SampleRun {
    int scans = 1;
    bool update = false;
    std::optional<QString> rollBack;
    bool undo = false;
};

int scanSample(const SystemFacts &facts, const SampleRun &run)
{
    const QTemporaryDir folder;
    test::SampleFeeds feeds;
    const auto sample = prepareSampleMac(folder, feeds);
    // An update keeps Notekeeper's settings with the version it replaces, and its checks ask
    // the system's tools, as the program does on a Mac. The tools are found, and find the
    // Mac, through the system root the program is given; a QUILLMOSS_TOOL_* variable still
    // points one elsewhere.
    if (!sample || !writeSampleAppSettings()
        || !addSampleSystemTools(sample->systemRoot, QCoreApplication::applicationFilePath()))
        return 1;
    if (!qputenv("QUILLMOSS_SYSTEM_ROOT", QFile::encodeName(sample->systemRoot)))
        return 1;
    // Notekeeper's offered release is there to be downloaded.
    if (const std::optional<test::SampleDownload> download = sampleAppcastUpdate(*sample, feeds.origin()))
        feeds.serve(download->path, download->body);
    // The model's own home lies in the temporary folder too (prepareSampleMac points the user
    // folders there): its settings, history and scan cache start empty and go with it. The
    // network is read from a route table that is not there, as a machine without one.
    Platform platform = Platform::createDefault(SystemPaths::fromEnvironment());
    platform.facts = facts;
    platform.network = NetworkPath::routeTable(platform.clock, folder.path() + QStringLiteral("/route"));
    test::RecordingNotificationCenter center;
    AppWiring wiring({.home = sample->home, .services = sampleServices(feeds), .notifications = &center},
                     std::move(platform));
    QuillmossModel &model = wiring.model();
    QTextStream out(stdout);
    QList<QJsonObject> scans;
    for (int scan = 0; scan < run.scans; ++scan) {
        center.requests.clear();
        QCoro::waitFor(model.scan(true, false, false));
        scans.append(shown(model, center.requests));
        // Each scan is a document of its own, unless an update makes one document of the run.
        if (!run.update) {
            out << QJsonDocument(scans.last()).toJson(QJsonDocument::Indented);
            out.flush();
        }
    }
    if (run.update) {
        QJsonObject printed = updateAll(wiring);
        printed.insert(QStringLiteral("scan"), scans.last());
        if (scans.size() > 1)
            printed.insert(QStringLiteral("firstScan"), scans.first());
        if (run.rollBack)
            rollBackAndUndo(wiring, *run.rollBack, run.undo, printed);
        out << QJsonDocument(printed).toJson(QJsonDocument::Indented);
        out.flush();
    }
    return 0;
}

} // namespace

CommandOutcome inspectModelScan(const QStringList &arguments)
{
    // The one option with a value of this command's own; the Mac's options take the rest.
    QStringList rest = arguments;
    SampleRun run;
    if (const qsizetype at = rest.indexOf(QStringLiteral("--roll-back")); at >= 0) {
        if (at + 1 >= rest.size() || rest.at(at + 1).startsWith(u'-'))
            return WrongArguments{QStringLiteral("--roll-back needs the id of the app to roll back")};
        run.rollBack = rest.at(at + 1);
        rest.remove(at, 2);
    }
    const auto options = parseMacOptions(rest, {QStringLiteral("--sample"), QStringLiteral("--twice"),
                                                QStringLiteral("--update-all"), QStringLiteral("--undo")});
    if (!options)
        return options.error();
    if (options->systemRoot || options->home || !options->flags.contains(QStringLiteral("--sample")))
        return WrongArguments{QStringLiteral("only the sample Mac is scanned: give --sample")};
    run.scans = options->flags.contains(QStringLiteral("--twice")) ? 2 : 1;
    run.update = options->flags.contains(QStringLiteral("--update-all"));
    run.undo = options->flags.contains(QStringLiteral("--undo"));
    if (run.rollBack && !run.update)
        return WrongArguments{QStringLiteral("--roll-back goes with --update-all: the update keeps the version")};
    if (run.undo && !run.rollBack)
        return WrongArguments{QStringLiteral("--undo undoes a rollback: give --roll-back ID")};
    return scanSample(options->facts, run);
}

#include "InspectModelScan.h"

#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/AppWiring.h"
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
#include "support/RecordingNotificationCenter.h"
#include "support/SampleAppcastUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
      with --update-all, then updates every pending app through the queue and prints
      {"results": [{"id", "outcome", "reason", "detail"}],
      "history": [{"itemID", "from", "to", "source", "trigger", "outcome"}], "notice"}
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

// Updates every pending app the way the user's "Update All" does and waits for the run's end.
QJsonObject updateAll(AppWiring &wiring)
{
    QJsonArray results;
    const QMetaObject::Connection collecting =
        QObject::connect(&wiring.queue(), &UpdateQueue::jobResultApplied, [&results](const JobResult &result) {
            results.append(QJsonObject{{QStringLiteral("id"), result.id},
                                       {QStringLiteral("outcome"), QString::fromLatin1(outcomeName(result.outcome))},
                                       {QStringLiteral("reason"), optionalText(result.failureReason)},
                                       {QStringLiteral("detail"), optionalText(result.failureDetail)}});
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

int scanSample(const SystemFacts &facts, int scans, bool update)
{
    const QTemporaryDir folder;
    test::SampleFeeds feeds;
    const auto sample = prepareSampleMac(folder, feeds);
    if (!sample)
        return 1;
    // Notekeeper's offered release is there to be downloaded.
    if (const std::optional<test::SampleDownload> download = sampleAppcastUpdate(*sample, feeds.origin()))
        feeds.serve(download->path, download->body);
    // The model's own home lies in the temporary folder too (prepareSampleMac points the user
    // folders there): its settings, history and scan cache start empty and go with it. The
    // network is read from a route table that is not there, as a machine without one.
    Platform platform = Platform::createDefault(SystemPaths(sample->systemRoot));
    platform.facts = facts;
    platform.network = NetworkPath::routeTable(platform.clock, folder.path() + QStringLiteral("/route"));
    test::RecordingNotificationCenter center;
    AppWiring wiring({.home = sample->home, .services = sampleServices(feeds), .notifications = &center},
                     std::move(platform));
    QuillmossModel &model = wiring.model();
    QTextStream out(stdout);
    for (int scan = 0; scan < scans; ++scan) {
        center.requests.clear();
        QCoro::waitFor(model.scan(true, false, false));
        out << QJsonDocument(shown(model, center.requests)).toJson(QJsonDocument::Indented);
        out.flush();
    }
    if (update) {
        out << QJsonDocument(updateAll(wiring)).toJson(QJsonDocument::Indented);
        out.flush();
    }
    return 0;
}

} // namespace

CommandOutcome inspectModelScan(const QStringList &arguments)
{
    const auto options = parseMacOptions(
        arguments, {QStringLiteral("--sample"), QStringLiteral("--twice"), QStringLiteral("--update-all")});
    if (!options)
        return options.error();
    if (options->systemRoot || options->home || !options->flags.contains(QStringLiteral("--sample")))
        return WrongArguments{QStringLiteral("only the sample Mac is scanned: give --sample")};
    return scanSample(options->facts, options->flags.contains(QStringLiteral("--twice")) ? 2 : 1,
                      options->flags.contains(QStringLiteral("--update-all")));
}

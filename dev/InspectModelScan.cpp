#include "InspectModelScan.h"

#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/AppWiring.h"
#include "core/JsonEncoder.h"
#include "core/RawEnum.h"
#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "records/RecordCodec.h"
#include "support/RecordingNotificationCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

using namespace quillmoss;

const char inspectModelScanUsage[] =
    R"(  model-scan --sample [--twice] [--mac-version V] [--arm64|--intel]
      the app model on a temporary home scanning the sample Mac against its own feed server
      (notifications are recorded, not shown), once or twice; after each scan prints
      {"phase", "summary", "pending": [{"id", "via", "version"}], "notice",
      "notifications": [{"identifier", "title", "body", "ids"}], "scanProgress": [done, total]}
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

int scanSample(const SystemFacts &facts, int scans)
{
    const QTemporaryDir folder;
    const test::SampleFeeds feeds;
    const auto sample = prepareSampleMac(folder, feeds);
    if (!sample)
        return 1;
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
    return 0;
}

} // namespace

CommandOutcome inspectModelScan(const QStringList &arguments)
{
    const auto options = parseMacOptions(arguments, {QStringLiteral("--sample"), QStringLiteral("--twice")});
    if (!options)
        return options.error();
    if (options->systemRoot || options->home || !options->flags.contains(QStringLiteral("--sample")))
        return WrongArguments{QStringLiteral("only the sample Mac is scanned: give --sample")};
    return scanSample(options->facts, options->flags.contains(QStringLiteral("--twice")) ? 2 : 1);
}

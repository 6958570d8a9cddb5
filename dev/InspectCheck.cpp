#include "InspectCheck.h"

#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/MacChecker.h"
#include "core/JsonEncoder.h"
#include "records/RecordCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

using namespace quillmoss;

const char inspectCheckUsage[] =
    R"(  check --sample [--mac-version V] [--arm64|--intel]
  check --system-root DIR --home DIR [--mac-version V] [--arm64|--intel]
      the full update check, printed as {"records": [...], "summary": {...}}; --sample writes the
      sample Mac into a temporary folder and checks it against its own feed server (its caches
      and trust store stay in that folder too); otherwise the Mac under DIR is checked against
      the public services
)";

namespace {

QJsonObject runCheck(const SystemPaths &paths, const QString &home, const SystemFacts &facts,
                     const ServiceAddresses &where)
{
    const MacChecker mac(paths, home, facts, where);
    const UpdateChecker::FullCheck result = QCoro::waitFor(mac.checker().checkAll([](int, int) {}, false));

    QJsonArray records;
    for (const AppRecord &record : result.records)
        records.append(encodeRecord(record, encodeAppRecord));
    return {{QStringLiteral("records"), records},
            {QStringLiteral("summary"), encodeRecord(result.summary, encodeScanSummary)}};
}

int checkSample(const SystemFacts &facts)
{
    const QTemporaryDir folder;
    const test::SampleFeeds feeds;
    const auto mac = prepareSampleMac(folder, feeds);
    if (!mac)
        return 1;
    const QJsonObject printed = runCheck(SystemPaths(mac->systemRoot), mac->home, facts, sampleServices(feeds));
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

CommandOutcome inspectCheck(const QStringList &arguments)
{
    const auto options = parseSampleOrMacOptions(arguments);
    if (!options)
        return options.error();
    if (options->flags.contains(QStringLiteral("--sample")))
        return checkSample(options->facts);
    const QJsonObject printed =
        runCheck(SystemPaths(*options->systemRoot), *options->home, options->facts, ServiceAddresses{});
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

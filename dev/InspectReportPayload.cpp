/*
 * Builds the problem report for one app of a freshly checked sample Mac and prints the request's
 * endpoint, headers and body as JSON. readOptions validates the arguments first, because setting
 * up the ScannedSampleMac is pointless for a malformed command. The app's record is then looked up
 * by ID, AppReport collects the report from it, and ReportClient and SupportPost supply the parts
 * of the request. prepareReportPayload has to run before the GUI application is created, since Qt
 * reads the platform variable then.
 */
#include "InspectReportPayload.h"

#include "ScannedSampleMac.h"

#include "core/Result.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "ui/menubar/AppReport.h"
#include "ui/menubar/RandomSource.h"
#include "ui/menubar/ReportClient.h"
#include "ui/menubar/ReportHistory.h"
#include "ui/settings/SupportPost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectReportPayloadUsage[] =
    R"(  report-payload --sample ID [--kind K] [--note TEXT] [--email ADDR] [--reference CODE]
      the problem report's request for the app ID of the sample Mac after its check, printed as
      {"endpoint": URL or null, "headers": {...}, "body": {...}}; K is missed, wrong, failed or
      support (default: the kind the sheet suggests), CODE the reference code (default: drawn)
)";

namespace {

// An unset kind or reference means a default is worked out later, whereas note and email are
// simply empty when not given.
struct Options {
    QString id;
    std::optional<ReportKind> kind;
    QString note;
    QString email;
    std::optional<QString> reference;
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    Options options;
    bool sample = false;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A bare switch: the ID after it is collected as a positional, so `--sample ID` and `ID
        // --sample` read the same.
        if (argument == u"--sample") {
            sample = true;
            continue;
        }
        const bool takesValue =
            argument == u"--kind" || argument == u"--note" || argument == u"--email" || argument == u"--reference";
        if (takesValue) {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            // The value is taken even when it starts with "--", so a note may begin with dashes.
            const QString value = arguments[++i];
            if (argument == u"--kind") {
                // An unknown kind gives an empty optional, which is refused here; left alone it
                // would look like an option not given and silently select the suggested kind.
                options.kind = fromRawValue<ReportKind>(value);
                if (!options.kind)
                    return fail(WrongArguments{QStringLiteral("--kind takes missed, wrong, failed or support")});
            } else if (argument == u"--note") {
                options.note = value;
            } else if (argument == u"--email") {
                options.email = value;
            } else {
                options.reference = value;
            }
        } else if (argument.startsWith(u"--")) {
            return fail(unexpectedArgument(argument));
        } else {
            positionals.append(argument);
        }
    }
    if (!sample)
        return fail(WrongArguments{QStringLiteral("--sample is required")});
    if (auto wrong = checkPositionals(positionals, u"ID"))
        return fail(*wrong);
    options.id = positionals[0];
    return options;
}

} // namespace

void prepareReportPayload(const QStringList &)
{
    // An existing choice of platform is kept; offscreen is the fallback that needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

CommandOutcome inspectReportPayload(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    ScannedSampleMac mac;
    if (!mac.isReady())
        return 1;
    QuillmossModel &model = mac.wiring().model();
    // Held in a local because `found` and `record` below refer into this map; calling
    // recordsByID() again for the end iterator could compare iterators of two different maps.
    const QuillmossModel::RecordMap records = model.recordsByID();
    const auto found = records.constFind(options->id);
    if (found == records.cend()) {
        QTextStream(stderr) << "quillmoss-inspect: the sample Mac has no app " << options->id << '\n';
        return 1;
    }
    const AppRecord &record = found.value();
    // value_or evaluates its argument either way, so the suggestion is computed even when --kind
    // was given, and then dropped.
    const ReportKind kind = options->kind.value_or(ReportHistory::suggested(record, mac.wiring().history(), model));
    AppReport report = AppReport::collect(record, kind, mac.wiring().history().entries(), mac.wiring().platform().facts,
                                          model.appLocale());
    // Surrounding whitespace goes, so a note of blanks becomes an empty note.
    report.note = options->note.trimmed();
    report.email = options->email.trimmed();

    const std::unique_ptr<RandomSource> random = RandomSource::system();
    const std::optional<QUrl> endpoint = SupportPost::configuredEndpoint();
    // A given code makes the output repeatable; without one, the code is drawn from the system's
    // random source and may differ from run to run.
    const QString code = options->reference.value_or(ReportClient::referenceCodeFrom(*random));
    QJsonObject headers;
    for (const auto &[name, value] : SupportPost::headers())
        headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    // Without a configured endpoint the key stays, with a JSON null, and the rest is still
    // printed.
    const QJsonObject printed{
        {QStringLiteral("endpoint"), endpoint ? QJsonValue(endpoint->toString()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("body"), ReportClient::payload(report, code)},
    };
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

#include "InspectDetail.h"

#include "InspectHistoryFile.h"
#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/MacChecker.h"
#include "model/SetappClient.h"
#include "platform/AppLocator.h"
#include "records/ByteCountText.h"
#include "ui/detail/DetailActionBar.h"
#include "ui/detail/DetailFactChips.h"
#include "ui/detail/DetailHeaderTexts.h"
#include "ui/detail/DetailRollbackAlert.h"
#include "ui/detail/DetailStatusLines.h"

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
      "rollbackAlert": {"title", "buttons", "message"}}
)";

namespace {

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

// The lower block with nothing kept yet: no job, no rollback, no kept settings or data.
void describeActions(QJsonObject &out, const AppRecord &record, const DetailContext &context)
{
    QJsonArray bar;
    for (const DetailAction &action : DetailActionBar::actions(record, {.ignored = context.ignored}))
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
    const DetailRollbackAlert::Facts facts{.name = record.app.name,
                                           .installedVersion = record.app.shortVersion,
                                           .year = context.year,
                                           .locale = context.locale};
    QJsonArray buttons;
    for (const DetailRollbackAlert::Button &button : DetailRollbackAlert::buttons(facts))
        buttons.append(button.title);
    out.insert(QStringLiteral("rollbackAlert"),
               QJsonObject{{QStringLiteral("title"), DetailRollbackAlert::title(facts)},
                           {QStringLiteral("buttons"), buttons},
                           {QStringLiteral("message"), DetailRollbackAlert::message(facts)}});
}

QJsonObject describe(const AppRecord &record, const DetailContext &context, bool setappInstalled)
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
    describeActions(out, record, context);
    return out;
}

int printDetail(const SystemPaths &paths, const QString &home, const MacOptions &options, const ServiceAddresses &where,
                const QString &id, const QList<HistoryEntry> &history, const QDateTime &now)
{
    const MacChecker mac(paths, home, options.facts, where);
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
    QTextStream(stdout) << QJsonDocument(describe(record, context, setappInstalled)).toJson(QJsonDocument::Indented);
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

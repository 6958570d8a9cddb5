#include "InspectDetail.h"

#include "InspectHistoryFile.h"
#include "InspectMacOptions.h"
#include "InspectSample.h"

#include "app/MacChecker.h"
#include "model/SetappClient.h"
#include "platform/AppLocator.h"
#include "records/ByteCountText.h"
#include "ui/detail/DetailFactChips.h"
#include "ui/detail/DetailHeaderTexts.h"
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
      "downloadDetails", "setapp": {"newer", "openButton"} | null}
)";

namespace {

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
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
    return {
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

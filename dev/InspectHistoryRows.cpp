#include "InspectHistoryRows.h"

#include "InspectHistoryFile.h"
#include "platform/AppLocator.h"
#include "ui/pages/HistoryPagePresenter.h"
#include "ui/pages/HistoryRowPresenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimeZone>

using namespace quillmoss;

const char inspectHistoryRowsUsage[] = R"(  history-rows FILE [--now ISO-8601] [--tz ZONE] [--lang CODE]
      [{"day", "rows": [{"id", "title", "removed", "glyph", "outcome", "verification", "trigger",
      "note", "detail", "time"}]}] of a history.json, days newest first; glyphs are {"symbol",
      "label"} or null; apps are looked for under QUILLMOSS_SYSTEM_ROOT
)";

namespace {

struct Options {
    QString file;
    QDateTime now = QDateTime::currentDateTimeUtc();
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale = QLocale::system();
};

std::variant<Options, WrongArguments> parse(const QStringList &arguments)
{
    Options options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument != u"--now" && argument != u"--tz" && argument != u"--lang") {
            positionals.append(argument);
            continue;
        }
        if (i + 1 >= arguments.size())
            return missingValue(argument);
        const QString value = arguments.at(++i);
        if (argument == u"--now") {
            options.now = QDateTime::fromString(value, Qt::ISODate);
            if (!options.now.isValid())
                return WrongArguments{QStringLiteral("--now %1 is no ISO-8601 date and time").arg(value)};
        } else if (argument == u"--tz") {
            options.zone = QTimeZone(value.toUtf8());
            if (!options.zone.isValid())
                return WrongArguments{QStringLiteral("--tz %1 is no time zone").arg(value)};
        } else {
            options.locale = QLocale(value);
        }
    }
    if (auto wrong = checkPositionals(positionals, u"FILE"))
        return *wrong;
    options.file = positionals.first();
    return options;
}

QJsonValue glyphJson(const HistoryGlyph &glyph)
{
    if (glyph.symbol.isEmpty())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("symbol"), glyph.symbol}, {QStringLiteral("label"), glyph.label}};
}

// The outcome's words as the row shows them, its pointer after them.
QString outcomeWords(const HistoryOutcome &outcome)
{
    QString words = outcome.text;
    if (outcome.versionChange())
        words = outcome.from + QStringLiteral(" \u2192 ") + words;
    return outcome.pointer.isEmpty() ? words : words + u' ' + outcome.pointer;
}

} // namespace

CommandOutcome inspectHistoryRows(const QStringList &arguments)
{
    auto parsed = parse(arguments);
    if (auto *wrong = std::get_if<WrongArguments>(&parsed))
        return *wrong;
    const Options options = std::get<Options>(std::move(parsed));
    const std::optional<QList<HistoryEntry>> entries = readHistoryFile(options.file);
    if (!entries)
        return 1;

    HistoryRowPresenter rows(AppLocator::applicationFolders(SystemPaths::fromEnvironment()));
    rows.locateNow(*entries);
    const QDate today = options.now.toTimeZone(options.zone).date();
    QJsonArray days;
    for (const HistoryPagePresenter::DayGroup &group : HistoryPagePresenter::groupByDay(*entries, options.zone)) {
        QJsonArray listed;
        for (const HistoryEntry &entry : group.entries) {
            const HistoryLine row = rows.row(entry, options.now, options.locale, options.zone);
            listed.append(QJsonObject{{QStringLiteral("id"), row.id},
                                      {QStringLiteral("title"), row.title},
                                      {QStringLiteral("removed"), row.removed},
                                      {QStringLiteral("glyph"), glyphJson(row.glyph)},
                                      {QStringLiteral("outcome"), outcomeWords(row.outcome)},
                                      {QStringLiteral("verification"), glyphJson(row.verification)},
                                      {QStringLiteral("trigger"), glyphJson(row.trigger)},
                                      {QStringLiteral("note"), glyphJson(row.note)},
                                      {QStringLiteral("detail"), row.detail},
                                      {QStringLiteral("time"), row.time}});
        }
        days.append(QJsonObject{
            {QStringLiteral("day"), HistoryPagePresenter::dayLabel(group.day, today, options.locale, options.zone)},
            {QStringLiteral("rows"), listed}});
    }
    QTextStream(stdout) << QJsonDocument(days).toJson(QJsonDocument::Indented);
    return 0;
}

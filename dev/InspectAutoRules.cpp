#include "InspectAutoRules.h"

#include "queue/QuietHours.h"
#include "queue/UpdateQueue.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QTextStream>
#include <QTimeZone>

#include <optional>
#include <variant>

using namespace quillmoss;

const char inspectAutoRulesUsage[] = R"(  auto-rules major INSTALLED OFFERED --year YYYY
      {"passes": bool}: whether the step may install without the user
  auto-rules quiet --start H --end H --at ISO8601 --zone TZ
      {"allowed": bool, "nextStart": ISO8601 or null}: quiet hours on, at that moment in
      that IANA zone; no next start when start = end
)";

namespace {

using Options = QMap<QString, QString>;

// An option every form of its command needs, with the placeholder of its value.
struct Required {
    QString name;
    QString value;
};

// The values of the required options and the positionals, or what is wrong.
std::variant<std::pair<Options, QStringList>, WrongArguments> parse(const QStringList &arguments,
                                                                    const QList<Required> &required)
{
    QStringList names;
    for (const Required &option : required)
        names.append(option.name);
    Options options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(u"--")) {
            positionals.append(argument);
            continue;
        }
        if (!names.contains(argument))
            return unexpectedArgument(argument);
        if (i + 1 >= arguments.size())
            return missingValue(argument);
        options.insert(argument, arguments.at(++i));
    }
    for (const Required &option : required) {
        if (!options.contains(option.name))
            return missingOption(option.name + u' ' + option.value);
    }
    return std::pair(options, positionals);
}

std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional(value) : std::nullopt;
}

void print(const QJsonObject &object)
{
    QTextStream(stdout) << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

CommandOutcome major(const QStringList &arguments)
{
    auto parsed = parse(arguments, {{QStringLiteral("--year"), QStringLiteral("YYYY")}});
    if (auto *wrong = std::get_if<WrongArguments>(&parsed))
        return *wrong;
    const auto &[options, positionals] = std::get<std::pair<Options, QStringList>>(parsed);
    if (auto wrong = checkPositionals(positionals, u"INSTALLED OFFERED"))
        return *wrong;
    const std::optional<int> year = number(options.value(QStringLiteral("--year")), 1, 9999);
    if (!year)
        return WrongArguments{QStringLiteral("--year takes a year from 1 to 9999")};
    print({{QStringLiteral("passes"), UpdateQueue::passesMajorVersionRule(positionals[0], positionals[1], *year)}});
    return 0;
}

CommandOutcome quiet(const QStringList &arguments)
{
    auto parsed = parse(arguments, {{QStringLiteral("--start"), QStringLiteral("H")},
                                    {QStringLiteral("--end"), QStringLiteral("H")},
                                    {QStringLiteral("--at"), QStringLiteral("ISO8601")},
                                    {QStringLiteral("--zone"), QStringLiteral("TZ")}});
    if (auto *wrong = std::get_if<WrongArguments>(&parsed))
        return *wrong;
    const auto &[options, positionals] = std::get<std::pair<Options, QStringList>>(parsed);
    if (!positionals.isEmpty())
        return unexpectedArgument(positionals.first());
    const std::optional<int> start = number(options.value(QStringLiteral("--start")), 0, 23);
    const std::optional<int> end = number(options.value(QStringLiteral("--end")), 0, 23);
    if (!start || !end)
        return WrongArguments{QStringLiteral("--start and --end take an hour from 0 to 23")};
    const QDateTime at = QDateTime::fromString(options.value(QStringLiteral("--at")), Qt::ISODate);
    if (!at.isValid())
        return WrongArguments{QStringLiteral("--at takes an ISO 8601 date and time")};
    const QTimeZone zone(options.value(QStringLiteral("--zone")).toUtf8());
    if (!zone.isValid())
        return WrongArguments{QStringLiteral("--zone takes an IANA time zone such as Europe/Berlin")};

    const QuietHours window{true, *start, *end};
    const std::optional<QDateTime> next = window.nextStart(at, zone);
    print({{QStringLiteral("allowed"), window.allows(at, zone)},
           {QStringLiteral("nextStart"),
            next ? QJsonValue(next->toTimeZone(zone).toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)}});
    return 0;
}

} // namespace

CommandOutcome inspectAutoRules(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    const QString command = arguments.first();
    if (command == u"major")
        return major(arguments.mid(1));
    if (command == u"quiet")
        return quiet(arguments.mid(1));
    return WrongArguments{QStringLiteral("unknown auto-rules command %1").arg(command)};
}

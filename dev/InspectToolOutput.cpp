#include "InspectToolOutput.h"

#include "InspectInput.h"

#include "core/RawEnum.h"
#include "tools/BrewCaskParser.h"
#include "tools/BrewFormulaParser.h"
#include "tools/BrewLinkage.h"
#include "tools/GlobalPackageParser.h"
#include "tools/MajorUpgrade.h"
#include "tools/ToolFailureText.h"
#include "tools/ToolShell.h"
#include "tools/UvToolParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectToolOutputUsage[] =
    R"(  tool-output KIND FILE [--year Y]
      reads FILE, a recorded output, as the tools feature reads that tool's output; KIND is
      brew-outdated, brew-list, npm-outdated, pnpm-outdated, uv-list or brew-linkage. Prints
      {"formulae": [...], "casks": [...]}, {"formulae": {NAME: {...}}, "casks": {TOKEN: {...}}},
      {"rows": [...]}, {"tools": [...]} or {"broken": [NAME]}; an absent value is null, and so is
      an output that cannot be read. Y (default this year) is the year majors are judged in.
  tool-output failure MANAGER FILE [--subject S]
      the text shown when a run of MANAGER (homebrew, npm, pnpm or uv) fails with FILE as its
      combined output; S is what it failed at (default "global packages" for npm and pnpm,
      "tools" otherwise). Prints {"text": ...}.
)";

namespace {

QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

template <typename Record, typename ToJson>
QJsonValue listOrNull(const std::optional<QList<Record>> &records, ToJson toJson)
{
    if (!records)
        return QJsonValue(QJsonValue::Null);
    QJsonArray array;
    for (const Record &record : *records)
        array.append(toJson(record));
    return array;
}

QJsonObject brewOutdated(const QByteArray &output)
{
    const auto formula = [](const BrewFormulaParser::Outdated &entry) {
        return QJsonObject{{QStringLiteral("name"), entry.name},
                           {QStringLiteral("installed"), entry.installed},
                           {QStringLiteral("latest"), entry.latest},
                           {QStringLiteral("pinned"), entry.pinned}};
    };
    const auto cask = [](const BrewCaskParser::Outdated &entry) {
        return QJsonObject{{QStringLiteral("token"), entry.token},
                           {QStringLiteral("installed"), entry.installed},
                           {QStringLiteral("latest"), entry.latest},
                           {QStringLiteral("pinned"), entry.pinned}};
    };
    return {{QStringLiteral("formulae"), listOrNull(BrewFormulaParser::parseOutdated(output), formula)},
            {QStringLiteral("casks"), listOrNull(BrewCaskParser::parseOutdated(output), cask)}};
}

QJsonObject brewList(const QByteArray &output)
{
    QJsonObject formulae;
    const QHash<QString, BrewFormulaParser::Info> formulaFacts = BrewFormulaParser::parseInfo(output);
    for (auto entry = formulaFacts.cbegin(); entry != formulaFacts.cend(); ++entry) {
        const BrewFormulaParser::Info &info = entry.value();
        formulae.insert(entry.key(), QJsonObject{{QStringLiteral("summary"), optionalText(info.summary)},
                                                 {QStringLiteral("isService"), info.isService},
                                                 {QStringLiteral("fullName"), optionalText(info.fullName)},
                                                 {QStringLiteral("onRequest"), info.onRequest},
                                                 {QStringLiteral("runtimeDependencies"),
                                                  QJsonArray::fromStringList(info.runtimeDependencies)}});
    }
    QJsonObject casks;
    const QHash<QString, BrewCaskParser::Info> caskFacts = BrewCaskParser::parseInfo(output);
    for (const BrewCaskParser::Info &info : caskFacts) {
        casks.insert(info.token, QJsonObject{{QStringLiteral("fullToken"), info.fullToken},
                                             {QStringLiteral("summary"), optionalText(info.summary)},
                                             {QStringLiteral("autoUpdates"), info.autoUpdates}});
    }
    return {{QStringLiteral("formulae"), formulae}, {QStringLiteral("casks"), casks}};
}

QJsonObject rowJson(const ToolUpdate &row)
{
    QJsonValue cask(QJsonValue::Null);
    if (row.cask) {
        cask = QJsonObject{{QStringLiteral("fullToken"), row.cask->fullToken},
                           {QStringLiteral("autoUpdates"), row.cask->autoUpdates}};
    }
    return {{QStringLiteral("id"), row.id()},
            {QStringLiteral("manager"), rawValue(row.manager)},
            {QStringLiteral("name"), row.name},
            {QStringLiteral("installed"), row.installed},
            {QStringLiteral("latest"), row.latest},
            {QStringLiteral("summary"), optionalText(row.summary)},
            {QStringLiteral("risk"), row.risk ? QJsonValue(rawValue(*row.risk)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("neededBy"), QJsonArray::fromStringList(row.neededBy)},
            {QStringLiteral("cask"), cask}};
}

QJsonObject uvList(const QByteArray &output)
{
    const auto tool = [](const UvToolParser::Tool &entry) {
        return QJsonObject{{QStringLiteral("name"), entry.name},
                           {QStringLiteral("installed"), entry.installed},
                           {QStringLiteral("latest"), optionalText(entry.latest)},
                           {QStringLiteral("requirement"), optionalText(entry.requirement)}};
    };
    const std::optional<QList<UvToolParser::Tool>> tools = UvToolParser::parse(QString::fromUtf8(output));
    return {{QStringLiteral("tools"), listOrNull(tools, tool)}};
}

struct Options {
    QStringList positionals;
    std::optional<int> year;
    std::optional<QString> subject;
};

std::optional<WrongArguments> readOptions(const QStringList &arguments, Options &options)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--year" || argument == u"--subject") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            const QString &value = arguments[++i];
            if (argument == u"--subject") {
                options.subject = value;
                continue;
            }
            bool ok = false;
            options.year = value.toInt(&ok);
            if (!ok)
                return WrongArguments{QStringLiteral("--year needs a whole number, not %1").arg(value)};
        } else if (argument.startsWith(u"--")) {
            return unexpectedArgument(argument);
        } else {
            options.positionals.append(argument);
        }
    }
    return std::nullopt;
}

const QStringList kinds{QStringLiteral("brew-outdated"), QStringLiteral("brew-list"), QStringLiteral("npm-outdated"),
                        QStringLiteral("pnpm-outdated"), QStringLiteral("uv-list"),   QStringLiteral("brew-linkage")};

QJsonObject readingOf(const QString &kind, const QByteArray &output, int year)
{
    if (kind == u"brew-outdated")
        return brewOutdated(output);
    if (kind == u"brew-list")
        return brewList(output);
    if (kind == u"npm-outdated" || kind == u"pnpm-outdated") {
        const ToolManagerID manager = kind == u"npm-outdated" ? ToolManagerID::npm : ToolManagerID::pnpm;
        return QJsonObject{{QStringLiteral("rows"), listOrNull(globalPackageUpdates(output, manager, year), rowJson)}};
    }
    if (kind == u"uv-list")
        return uvList(output);
    return {{QStringLiteral("broken"), QJsonArray::fromStringList(brokenLinkageFormulae(QString::fromUtf8(output)))}};
}

} // namespace

CommandOutcome inspectToolOutput(const QStringList &arguments)
{
    Options options;
    if (auto wrong = readOptions(arguments, options))
        return *wrong;
    const bool failure = options.positionals.value(0) == u"failure";
    if (auto wrong = checkPositionals(options.positionals, failure ? u"failure MANAGER FILE" : u"KIND FILE"))
        return *wrong;
    if (failure && options.year)
        return unexpectedArgument(QStringLiteral("--year"));
    if (!failure && options.subject)
        return unexpectedArgument(QStringLiteral("--subject"));

    std::optional<ToolManagerID> manager;
    if (failure) {
        manager = fromRawValue<ToolManagerID>(options.positionals.at(1));
        if (!manager)
            return WrongArguments{QStringLiteral("unknown manager %1").arg(options.positionals.at(1))};
    } else if (!kinds.contains(options.positionals.at(0))) {
        return WrongArguments{QStringLiteral("unknown kind %1").arg(options.positionals.at(0))};
    }

    // The tools feature never sees more of a stream than the shell keeps.
    const std::optional<QByteArray> output = readInputFile(options.positionals.last(), ToolShell::outputLimit);
    if (!output)
        return 1;

    QJsonObject printed;
    if (failure) {
        const bool packages = *manager == ToolManagerID::npm || *manager == ToolManagerID::pnpm;
        const QString subject =
            options.subject.value_or(packages ? QStringLiteral("global packages") : QStringLiteral("tools"));
        printed = {{QStringLiteral("text"), failureText(QString::fromUtf8(*output), *manager, subject)}};
    } else {
        printed = readingOf(options.positionals.at(0), *output, options.year.value_or(currentCalendarYear()));
    }
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

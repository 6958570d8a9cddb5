#include "InspectToolOutput.h"

#include "InspectInput.h"

#include "core/RawEnum.h"
#include "move/MoveToolListing.h"
#include "tools/BrewCaskParser.h"
#include "tools/BrewFormulaParser.h"
#include "tools/BrewLinkage.h"
#include "tools/GlobalPackageParser.h"
#include "tools/MajorUpgrade.h"
#include "tools/OutdatedRows.h"
#include "tools/ToolCenter.h"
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
      brew-outdated, brew-list, npm-outdated, pnpm-outdated, uv-list or brew-linkage, or one of
      the move's listings of what is installed: brew-leaves, npm-ls or pnpm-ls. Prints
      {"formulae": [...], "casks": [...]}, {"formulae": {NAME: {...}}, "casks": {TOKEN: {...}}},
      {"rows": [...]}, {"tools": [...], "rows": [...]}, {"broken": [NAME]} or {"names": [NAME]};
      an absent value is null, and so is an output that cannot be read. Y (default this year) is
      the year majors are judged in.
  tool-output brew-rows FORMULA_OUTDATED FORMULA_INFO [CASK_OUTDATED CASK_INFO] [--year Y]
      the Homebrew rows a check builds from brew's outdated and installed listings of formulae
      (and of casks), printed as {"rows": [...]}; rows is null when the formula listings cannot
      be read, and casks that cannot be read leave the formulae alone.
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

} // namespace

QJsonObject toolRowJson(const ToolUpdate &row)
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

namespace {

QJsonObject uvList(const QByteArray &output, int year)
{
    const auto tool = [](const UvToolParser::Tool &entry) {
        return QJsonObject{{QStringLiteral("name"), entry.name},
                           {QStringLiteral("installed"), entry.installed},
                           {QStringLiteral("latest"), optionalText(entry.latest)},
                           {QStringLiteral("requirement"), optionalText(entry.requirement)}};
    };
    const QString text = QString::fromUtf8(output);
    const std::optional<QList<UvToolParser::Tool>> tools = UvToolParser::parse(text);
    const std::optional<QList<ToolUpdate>> rows = uvToolUpdates(text, year);
    return {{QStringLiteral("tools"), listOrNull(tools, tool)},
            {QStringLiteral("rows"), listOrNull(rows, toolRowJson)}};
}

// An installed listing, which may be longer than other outputs; a check reads none that goes
// past that length.
struct Listing {
    QByteArray bytes;
    bool cut = false;
};

std::optional<Listing> readListing(const QString &path)
{
    std::optional<QByteArray> bytes = readInputFile(path, ToolCenter::installedListingLimit + 1);
    if (!bytes)
        return std::nullopt;
    const bool cut = bytes->size() > ToolCenter::installedListingLimit;
    return Listing{cut ? QByteArray() : *bytes, cut};
}

// What the Homebrew check builds from the listings: null rows when the formulae cannot be
// read, formula rows alone when the casks cannot.
std::optional<QJsonObject> brewRows(const QStringList &files, int year)
{
    const std::optional<QByteArray> outdated = readInputFile(files.at(0), ToolShell::outputLimit);
    const std::optional<Listing> installed = readListing(files.at(1));
    if (!outdated || !installed)
        return std::nullopt;
    const std::optional<QList<BrewFormulaParser::Outdated>> formulae = BrewFormulaParser::parseOutdated(*outdated);
    if (!formulae || installed->cut)
        return QJsonObject{{QStringLiteral("rows"), QJsonValue(QJsonValue::Null)}};

    QList<ToolUpdate> casks;
    if (files.size() == 4) {
        const std::optional<QByteArray> outdatedCasks = readInputFile(files.at(2), ToolShell::outputLimit);
        const std::optional<Listing> installedCasks = readListing(files.at(3));
        if (!outdatedCasks || !installedCasks)
            return std::nullopt;
        const std::optional<QList<BrewCaskParser::Outdated>> listed = BrewCaskParser::parseOutdated(*outdatedCasks);
        if (listed && !installedCasks->cut)
            casks = caskUpdates(*listed, BrewCaskParser::parseInfo(installedCasks->bytes), year);
    }
    const std::optional<QList<ToolUpdate>> rows =
        homebrewUpdates(*formulae, BrewFormulaParser::parseInfo(installed->bytes), casks, year);
    return QJsonObject{{QStringLiteral("rows"), listOrNull(rows, toolRowJson)}};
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

const QStringList kinds{QStringLiteral("brew-outdated"), QStringLiteral("brew-list"),   QStringLiteral("npm-outdated"),
                        QStringLiteral("pnpm-outdated"), QStringLiteral("uv-list"),     QStringLiteral("brew-linkage"),
                        QStringLiteral("brew-rows"),     QStringLiteral("brew-leaves"), QStringLiteral("npm-ls"),
                        QStringLiteral("pnpm-ls")};

QJsonObject readingOf(const QString &kind, const QByteArray &output, int year)
{
    if (kind == u"brew-outdated")
        return brewOutdated(output);
    if (kind == u"brew-list")
        return brewList(output);
    if (kind == u"npm-outdated" || kind == u"pnpm-outdated") {
        const ToolManagerID manager = kind == u"npm-outdated" ? ToolManagerID::npm : ToolManagerID::pnpm;
        return QJsonObject{
            {QStringLiteral("rows"), listOrNull(globalPackageUpdates(output, manager, year), toolRowJson)}};
    }
    if (kind == u"uv-list")
        return uvList(output, year);
    if (kind == u"brew-leaves")
        return {{QStringLiteral("names"), QJsonArray::fromStringList(MoveToolListing::formulaNames(output))}};
    if (kind == u"npm-ls" || kind == u"pnpm-ls")
        return {{QStringLiteral("names"), QJsonArray::fromStringList(MoveToolListing::globalPackageNames(output))}};
    return {{QStringLiteral("broken"), QJsonArray::fromStringList(brokenLinkageFormulae(QString::fromUtf8(output)))}};
}

} // namespace

CommandOutcome inspectToolOutput(const QStringList &arguments)
{
    Options options;
    if (auto wrong = readOptions(arguments, options))
        return *wrong;
    const QString first = options.positionals.value(0);
    const bool failure = first == u"failure";
    const QStringView synopsis = failure ? u"failure MANAGER FILE"
                                 : first == u"brew-rows"
                                     ? u"brew-rows FORMULA_OUTDATED FORMULA_INFO [CASK_OUTDATED CASK_INFO]"
                                     : u"KIND FILE";
    if (auto wrong = checkPositionals(options.positionals, synopsis))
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

    const int year = options.year.value_or(currentCalendarYear());
    if (first == u"brew-rows") {
        const std::optional<QJsonObject> rows = brewRows(options.positionals.mid(1), year);
        if (!rows)
            return 1;
        QTextStream(stdout) << QJsonDocument(*rows).toJson(QJsonDocument::Indented);
        return 0;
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
        printed = readingOf(options.positionals.at(0), *output, year);
    }
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

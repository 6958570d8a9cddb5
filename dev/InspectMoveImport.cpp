#include "InspectMoveImport.h"

#include "InspectMacOptions.h"
#include "InspectMoveInput.h"

#include "app/InstallerKit.h"
#include "app/MacChecker.h"
#include "history/HistoryStore.h"
#include "move/MoveCenter.h"
#include "platform/Platform.h"
#include "platform/Trash.h"
#include "tools/ToolShell.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <optional>

using namespace quillmoss;

const char inspectMoveImportUsage[] =
    R"(  move-file import FILE --system-root DIR --home DIR [--select IDS] [--no-tools] [--no-settings]
      presents FILE on that Mac and runs its import as the install button does (the apps it
      preselects, or IDS: "all" or bundle ids separated by commas), installing through
      Homebrew, feeds and casks' downloads with the installer of install, printed as
      {"states": {ID: "installed" or {"failed": TEXT}}, "toolsState": "waiting", "installed" or
      {"failed": TEXT}, "history": the entries as history.json holds them}
)";

namespace {

struct ImportOptions {
    QString file;
    std::optional<QString> select;
    MacOptions mac;
};

std::variant<ImportOptions, WrongArguments> parse(const QStringList &arguments)
{
    QStringList macArguments;
    QStringList positionals;
    std::optional<QString> select;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool takesValue = argument == u"--system-root" || argument == u"--home" || argument == u"--mac-version";
        if (argument == u"--select" || takesValue) {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            if (argument == u"--select")
                select = arguments.at(++i);
            else
                macArguments << argument << arguments.at(++i);
        } else if (argument.startsWith(u'-')) {
            macArguments << argument;
        } else {
            positionals << argument;
        }
    }
    if (auto wrong = checkPositionals(positionals, u"FILE"))
        return *wrong;
    auto mac = parseMacOptions(macArguments, {QStringLiteral("--no-tools"), QStringLiteral("--no-settings")});
    if (!mac)
        return mac.error();
    if (!mac->systemRoot)
        return missingOption(QStringLiteral("--system-root DIR"));
    if (!mac->home)
        return missingOption(QStringLiteral("--home DIR"));
    return ImportOptions{positionals.first(), select, std::move(mac).value()};
}

// Lets the event loop run until `done` holds.
void waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    if (!done())
        loop.exec();
}

QJsonValue stateJson(const MoveCenter::ItemState &state)
{
    switch (state.kind) {
    case MoveCenter::ItemState::Kind::failed:
        return QJsonObject{{QStringLiteral("failed"), state.failure}};
    case MoveCenter::ItemState::Kind::waiting:
        return QStringLiteral("waiting");
    case MoveCenter::ItemState::Kind::installing:
        return QStringLiteral("installing");
    case MoveCenter::ItemState::Kind::installed:
        break;
    }
    return QStringLiteral("installed");
}

QSet<QString> selection(const MoveFile &file, const QString &select)
{
    QSet<QString> ids;
    if (select == u"all") {
        for (const MoveFile::App &app : file.apps)
            ids.insert(app.bundleID);
        return ids;
    }
    for (const QString &id : select.split(u',', Qt::SkipEmptyParts))
        ids.insert(id);
    return ids;
}

QJsonObject import(const ImportOptions &options, const MoveFile &file)
{
    const SystemPaths paths(*options.mac.systemRoot);
    const QString &home = *options.mac.home;
    Platform platform = Platform::createDefault(paths);
    platform.facts = options.mac.facts;
    MacChecker checker(platform, paths, home, platform.facts, ServiceAddresses{});
    InstallerKit kit(platform,
                     {.home = home, .programBundle = paths.resolve(QStringLiteral("/Applications/Quillmoss.app"))});
    ToolShell shell(paths);
    HistoryStore history(platform.folders, *platform.defaults, platform.clock);
    const std::unique_ptr<Trash> trash = Trash::system();
    MoveCenter center({.chooser = *platform.fileChooser,
                       .viewer = *platform.fileViewer,
                       .history = history,
                       .clock = platform.clock,
                       .defaults = *platform.defaults,
                       .caskLoader = checker.caskIndex(),
                       .sources = checker.sources(),
                       .facts = platform.facts,
                       .paths = paths,
                       .homeFolder = home,
                       .tools = {&shell, paths, {}}});
    center.setInstallParts({kit.routes().direct, checker.session(), *trash});

    center.present(file);
    waitUntil([&] { return !center.isCheckingTools(); });
    if (options.select)
        center.setSelected(selection(file, *options.select));
    if (options.mac.flags.contains(QStringLiteral("--no-tools")))
        center.setIncludeTools(false);
    if (options.mac.flags.contains(QStringLiteral("--no-settings")))
        center.setIncludeSettings(false);
    center.run();
    waitUntil([&] { return center.isFinished() && !center.isRunning(); });

    QJsonObject states;
    for (auto it = center.states().cbegin(); it != center.states().cend(); ++it)
        states.insert(it.key(), stateJson(it.value()));
    const std::optional<QByteArray> entries = encodeHistoryFile(history.entries());
    return {{QStringLiteral("states"), states},
            {QStringLiteral("toolsState"), stateJson(center.toolsState())},
            {QStringLiteral("history"), entries ? QJsonDocument::fromJson(*entries).array() : QJsonArray()}};
}

} // namespace

CommandOutcome inspectMoveImport(const QStringList &arguments)
{
    auto parsed = parse(arguments);
    if (auto *wrong = std::get_if<WrongArguments>(&parsed))
        return *wrong;
    const ImportOptions &options = std::get<ImportOptions>(parsed);
    const std::optional<MoveFile> file = readMoveFileInput(options.file);
    if (!file)
        return 1;
    QTextStream(stdout) << QJsonDocument(import(options, *file)).toJson(QJsonDocument::Indented);
    return 0;
}

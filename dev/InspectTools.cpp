#include "InspectTools.h"

#include "InspectSample.h"
#include "InspectToolOutput.h"

#include "core/Clock.h"
#include "core/RawEnum.h"
#include "history/HistoryStore.h"
#include "platform/PlistUserDefaults.h"
#include "platform/SystemPaths.h"
#include "platform/UserFolders.h"
#include "support/SampleMac.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <optional>

using namespace quillmoss;

const char inspectToolsUsage[] =
    R"(  tools check [--sample DIR] [MANAGER...]
      turns the managers on (homebrew, npm, pnpm, uv; all four when none is named), checks them
      as the Tools page does and prints {"states": {MANAGER: "off"|"unchecked"|"missing"|"ready"|
      {"failed": TEXT}}, "updates": {MANAGER: [ROW]}, "selection": [ID], "checkProgress": NUMBER|
      null}; --sample DIR first writes a sample Mac under DIR with stand-ins for brew, npm, pnpm
      and uv that answer with outputs recorded from the real tools, and checks that Mac. The
      managers are turned on in scratch settings of each run, never in the user's own.
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Options {
    std::optional<QString> sample;
    QList<ToolManagerID> managers;
};

std::variant<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    if (arguments.first() != u"check")
        return WrongArguments{QStringLiteral("unknown tools command %1").arg(arguments.first())};
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--sample") {
            if (i + 1 >= arguments.size())
                return missingValue(argument);
            options.sample = arguments[++i];
        } else if (argument.startsWith(u'-')) {
            return unexpectedArgument(argument);
        } else if (const std::optional<ToolManagerID> manager = fromRawValue<ToolManagerID>(argument)) {
            options.managers.append(*manager);
        } else {
            return WrongArguments{QStringLiteral("unknown manager %1").arg(argument)};
        }
    }
    if (options.managers.isEmpty()) {
        const auto all = allCases<ToolManagerID>();
        options.managers = QList<ToolManagerID>(all.begin(), all.end());
    }
    return options;
}

QJsonValue stateJson(const ToolCenter::ManagerState &state)
{
    using Kind = ToolCenter::ManagerState::Kind;
    switch (state.kind) {
    case Kind::off:
        return QStringLiteral("off");
    case Kind::unchecked:
        return QStringLiteral("unchecked");
    case Kind::checking:
        return QStringLiteral("checking");
    case Kind::missing:
        return QStringLiteral("missing");
    case Kind::ready:
        return QStringLiteral("ready");
    case Kind::failed:
        break;
    }
    return QJsonObject{{QStringLiteral("failed"), state.failure}};
}

QJsonObject centerJson(const ToolCenter &center)
{
    QJsonObject states;
    for (auto entry = center.states().cbegin(); entry != center.states().cend(); ++entry)
        states.insert(rawValue(entry.key()), stateJson(entry.value()));
    QJsonObject updates;
    for (auto entry = center.updates().cbegin(); entry != center.updates().cend(); ++entry) {
        QJsonArray rows;
        for (const ToolUpdate &row : entry.value())
            rows.append(toolRowJson(row));
        updates.insert(rawValue(entry.key()), rows);
    }
    QStringList selection(center.selection().cbegin(), center.selection().cend());
    selection.sort();
    const std::optional<double> progress = center.checkProgress();
    return {{QStringLiteral("states"), states},
            {QStringLiteral("updates"), updates},
            {QStringLiteral("selection"), QJsonArray::fromStringList(selection)},
            {QStringLiteral("checkProgress"), progress ? QJsonValue(*progress) : QJsonValue(QJsonValue::Null)}};
}

QJsonObject check(const SystemPaths &paths, UserDefaults &defaults, const QList<ToolManagerID> &managers)
{
    ToolShell shell(paths);
    // A check records nothing: the history is only read.
    const UserFolders folders;
    HistoryStore history(folders, defaults, Clock::system());
    ToolCenter center(shell, defaults, Clock::system(), history, paths);
    for (const ToolManagerID manager : managers)
        center.enable(manager);
    QCoro::waitFor(center.refresh());
    return centerJson(center);
}

// The sample Mac with the stand-in tools: its system root holds brew where Homebrew puts it,
// and the login shell, which names the stand-ins' folder as its PATH, becomes SHELL.
std::optional<SystemPaths> writeSample(const QString &folder)
{
    const std::optional<test::SampleMac> mac = test::SampleMac::write(folder);
    if (!mac) {
        err() << "quillmoss-inspect: cannot write the sample Mac under " << folder << '\n';
        return std::nullopt;
    }
    if (!addSampleTools(*mac, folder + QStringLiteral("/tools")))
        return std::nullopt;
    return SystemPaths(mac->systemRoot);
}

} // namespace

CommandOutcome inspectTools(const QStringList &arguments)
{
    auto read = readOptions(arguments);
    if (auto *wrong = std::get_if<WrongArguments>(&read))
        return *wrong;
    const Options options = std::get<Options>(std::move(read));

    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        err() << "quillmoss-inspect: cannot make a temporary folder for the settings\n";
        return 1;
    }
    SystemPaths paths = SystemPaths::fromEnvironment();
    if (options.sample) {
        const std::optional<SystemPaths> sample = writeSample(QDir(*options.sample).absolutePath());
        if (!sample)
            return 1;
        paths = *sample;
    }
    const std::unique_ptr<PlistUserDefaults> defaults =
        PlistUserDefaults::open(scratch.path(), UserDefaults::standardDomain());
    const QJsonObject printed = check(paths, *defaults, options.managers);
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

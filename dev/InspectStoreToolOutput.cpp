#include "InspectStoreToolOutput.h"

#include "InspectInput.h"

#include "core/Result.h"
#include "helper/StoreToolOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectStoreToolOutputUsage[] =
    R"(  store-tool-output FILE [--chunk N]
      feeds FILE, a recorded terminal output of the App Store tool, to the privileged helper's
      reader in chunks of N bytes (default 4096), then ends it as the end of the output does:
      {"events": [{"phase": 0 | 1 | 2, "fraction": F}, ...] (what the app would be sent),
      "output": the kept lines, "finished": bool, "downloadIncomplete": bool, "errorMessage":
      the text a failed update would show}.
)";

namespace {

// Recorded outputs are small; this only keeps a wrong file from filling the memory.
constexpr qsizetype maxInput = 64 * 1024 * 1024;

struct Options {
    QString file;
    qsizetype chunk = 4096;
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    Options options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--chunk") {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            bool ok = false;
            options.chunk = arguments[++i].toLongLong(&ok);
            if (!ok || options.chunk < 1)
                return fail(WrongArguments{QStringLiteral("--chunk takes a whole number above 0")});
        } else if (argument.startsWith(u"--")) {
            return fail(unexpectedArgument(argument));
        } else {
            positionals.append(argument);
        }
    }
    if (auto wrong = checkPositionals(positionals, u"FILE"))
        return fail(*wrong);
    options.file = positionals[0];
    return options;
}

} // namespace

CommandOutcome inspectStoreToolOutput(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    const std::optional<QByteArray> bytes = readInputFile(options->file, maxInput);
    if (!bytes)
        return 1;
    StoreToolOutputState state;
    QJsonArray events;
    for (qsizetype at = 0; at < bytes->size(); at += options->chunk) {
        const QByteArrayView chunk = QByteArrayView(*bytes).sliced(at, std::min(options->chunk, bytes->size() - at));
        for (const StoreProgressEvent &event : consumeStoreToolOutput(chunk, state))
            events.append(QJsonObject{{QStringLiteral("phase"), qint64(event.phase)},
                                      {QStringLiteral("fraction"), event.fraction}});
    }
    finishStoreToolOutput(state);
    const bool incomplete = isStoreDownloadIncomplete(state);
    const QJsonObject printed{
        {QStringLiteral("events"), events},
        {QStringLiteral("output"), state.output},
        {QStringLiteral("finished"), state.finished},
        {QStringLiteral("downloadIncomplete"), incomplete},
        {QStringLiteral("errorMessage"), storeToolErrorMessage(state.output, incomplete)},
    };
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

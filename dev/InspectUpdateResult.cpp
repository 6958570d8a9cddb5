#include "InspectUpdateResult.h"

#include "InspectInput.h"

#include "core/JsonDecoder.h"
#include "core/Result.h"
#include "history/HistoryEntry.h"
#include "model/ModelUtilities.h"
#include "queue/UpdateResultEvent.h"

#include <QJsonDocument>
#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectUpdateResultEventUsage[] =
    R"(  update-result-event ENTRY [--reason R] [--detail D] [--version V]
      reads ENTRY, a JSON file of one history entry in history.json's form, and prints the result
      report's event for it with the failure category R, the finer reason D and the program
      version V (default: this build's), its api_key left empty; or null when no event would be
      sent for it.
)";

namespace {

// One entry is a few kilobytes; this only keeps a wrong file from filling the memory.
constexpr qsizetype maxInput = 1024 * 1024;

struct Options {
    QString file;
    std::optional<QString> reason;
    std::optional<QString> detail;
    QString version = appVersionString();
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    Options options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool takesValue = argument == u"--reason" || argument == u"--detail" || argument == u"--version";
        if (takesValue) {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            const QString value = arguments[++i];
            if (argument == u"--reason")
                options.reason = value;
            else if (argument == u"--detail")
                options.detail = value;
            else
                options.version = value;
        } else if (argument.startsWith(u"--")) {
            return fail(unexpectedArgument(argument));
        } else {
            positionals.append(argument);
        }
    }
    if (auto wrong = checkPositionals(positionals, u"ENTRY"))
        return fail(*wrong);
    options.file = positionals[0];
    return options;
}

} // namespace

CommandOutcome inspectUpdateResultEvent(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    const std::optional<QByteArray> bytes = readInputFile(options->file, maxInput);
    if (!bytes)
        return 1;
    const Result<HistoryEntry, DecodeError> entry = decodeRecord(*bytes, decodeHistoryEntry, JsonDateForm::Iso8601);
    if (!entry) {
        QTextStream(stderr) << "quillmoss-inspect: " << options->file
                            << " is no history entry: " << entry.error().message() << '\n';
        return 1;
    }
    QTextStream out(stdout);
    if (skipsUpdateResult(*entry, options->reason)) {
        out << "null\n";
        return 0;
    }
    const QJsonObject event = updateResultEvent(*entry, QString(), options->version, options->reason, options->detail);
    out << QJsonDocument(event).toJson(QJsonDocument::Indented);
    return 0;
}

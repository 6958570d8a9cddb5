#include "InspectHelperPath.h"

#include "core/Result.h"
#include "helper/HelperPathChecks.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <optional>

#include <pwd.h>
#include <unistd.h>

using namespace quillmoss;

const char inspectHelperPathUsage[] =
    R"(  helper-path destination|download|package PATH [--system-root DIR] [--caller NAME]
      whether the privileged helper takes PATH (a local path) as an installed app, a
      downloaded app or an installer package: {"accepted": true | false, "canonical": the
      resolved path as the Mac sees it, or null outside the system root, "error": the helper's
      refusal text or null}. The system root is DIR, else QUILLMOSS_SYSTEM_ROOT, else "/"; the
      caller is the account NAME, else the user running the inspector.
)";

namespace {

struct Options {
    QString kind;
    QString path;
    std::optional<QString> systemRoot;
    std::optional<QString> caller;
};

Result<Options, WrongArguments> readOptions(const QStringList &arguments)
{
    Options options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        std::optional<QString> *value = argument == u"--system-root" ? &options.systemRoot
                                        : argument == u"--caller"    ? &options.caller
                                                                     : nullptr;
        if (value) {
            if (i + 1 >= arguments.size())
                return fail(missingValue(argument));
            *value = arguments[++i];
        } else if (argument.startsWith(u"--")) {
            return fail(unexpectedArgument(argument));
        } else {
            positionals.append(argument);
        }
    }
    if (auto wrong = checkPositionals(positionals, u"KIND PATH"))
        return fail(*wrong);
    options.kind = positionals[0];
    options.path = positionals[1];
    if (options.kind != u"destination" && options.kind != u"download" && options.kind != u"package")
        return fail(WrongArguments{QStringLiteral("unknown kind %1").arg(options.kind)});
    return options;
}

std::optional<uid_t> userID(const QString &name)
{
    const passwd *entry = ::getpwnam(QFile::encodeName(name).constData());
    if (!entry)
        return std::nullopt;
    return entry->pw_uid;
}

} // namespace

CommandOutcome inspectHelperPath(const QStringList &arguments)
{
    const auto options = readOptions(arguments);
    if (!options)
        return options.error();
    const uid_t caller = options->caller ? userID(*options->caller).value_or(uid_t(-1)) : ::getuid();
    if (caller == uid_t(-1)) {
        QTextStream(stderr) << "quillmoss-inspect: no account named " << *options->caller << '\n';
        return 1;
    }
    const SystemPaths paths = options->systemRoot ? SystemPaths(*options->systemRoot) : SystemPaths::fromEnvironment();
    const auto checked =
        options->kind == u"destination" ? HelperPathChecks::validateDestinationApp(paths, caller, options->path)
        : options->kind == u"download"  ? HelperPathChecks::validateDownloadedApp(paths, caller, options->path)
                                        : HelperPathChecks::validatePackage(paths, caller, options->path);
    const auto canonical = canonicalFileURL(paths, options->path).mac;
    const QJsonObject printed{
        {QStringLiteral("accepted"), bool(checked)},
        {QStringLiteral("canonical"), canonical ? QJsonValue(*canonical) : QJsonValue()},
        {QStringLiteral("error"), checked ? QJsonValue() : QJsonValue(checked.error().message)},
    };
    QTextStream(stdout) << QJsonDocument(printed).toJson(QJsonDocument::Indented);
    return 0;
}

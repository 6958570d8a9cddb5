#include "InspectMacOptions.h"

#include <QDir>

using namespace quillmoss;

Result<MacOptions, WrongArguments> parseMacOptions(const QStringList &arguments, const QStringList &ownFlags)
{
    MacOptions options;
    bool architectureGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (ownFlags.contains(option)) {
            options.flags.append(option);
            continue;
        }
        if (option == u"--arm64" || option == u"--intel") {
            if (architectureGiven)
                return fail(WrongArguments{QStringLiteral("give --arm64 or --intel once")});
            architectureGiven = true;
            options.facts.setMachine(option == u"--arm64" ? QStringLiteral("arm64") : QStringLiteral("x86_64"));
            continue;
        }
        if (option != u"--system-root" && option != u"--home" && option != u"--mac-version")
            return fail(unexpectedArgument(option));
        if (i + 1 >= arguments.size())
            return fail(missingValue(option));
        const QString value = arguments.at(++i);
        if (option == u"--system-root") {
            options.systemRoot = QDir(value).absolutePath();
        } else if (option == u"--home") {
            options.home = QDir(value).absolutePath();
        } else if (!options.facts.setMacOSVersion(value)) {
            return fail(WrongArguments{QStringLiteral("%1 is no macOS version (major[.minor[.patch]])").arg(value)});
        }
    }
    return options;
}

Result<MacOptions, WrongArguments> parseSampleOrMacOptions(const QStringList &arguments)
{
    auto options = parseMacOptions(arguments, {QStringLiteral("--sample")});
    if (!options)
        return options;
    const bool sample = options->flags.contains(QStringLiteral("--sample"));
    if (sample == (options->systemRoot || options->home))
        return fail(WrongArguments{QStringLiteral("give either --sample or both --system-root and --home")});
    if (!sample && !(options->systemRoot && options->home))
        return fail(WrongArguments{QStringLiteral("--system-root and --home go together")});
    return options;
}

#include "InspectMacOptions.h"

#include <QDir>
#include <QTextStream>

std::optional<MacOptions> parseMacOptions(const QStringList &arguments, const QStringList &ownFlags)
{
    QTextStream err(stderr);
    MacOptions options;
    bool architectureGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (ownFlags.contains(option)) {
            options.flags.append(option);
            continue;
        }
        if (option == u"--arm64" || option == u"--intel") {
            if (architectureGiven) {
                err << "quillmoss-inspect: give --arm64 or --intel once\n";
                return std::nullopt;
            }
            architectureGiven = true;
            options.facts.setMachine(option == u"--arm64" ? QStringLiteral("arm64") : QStringLiteral("x86_64"));
            continue;
        }
        if (i + 1 >= arguments.size()) {
            err << "quillmoss-inspect: " << option << " needs a value\n";
            return std::nullopt;
        }
        const QString value = arguments.at(++i);
        if (option == u"--system-root") {
            options.systemRoot = QDir(value).absolutePath();
        } else if (option == u"--home") {
            options.home = QDir(value).absolutePath();
        } else if (option == u"--mac-version") {
            if (!options.facts.setMacOSVersion(value)) {
                err << "quillmoss-inspect: " << value << " is no macOS version (major[.minor[.patch]])\n";
                return std::nullopt;
            }
        } else {
            err << "quillmoss-inspect: unknown option " << option << '\n';
            return std::nullopt;
        }
    }
    return options;
}

#include "catalogs/HomebrewInstallerHandoff.h"

#include "catalogs/CatalogsLog.h"
#include "catalogs/LocalBrewScanner.h"
#include "platform/SystemPaths.h"
#include "platform/TerminalLauncher.h"

#include <optional>

namespace quillmoss::LocalBrewScanner {

QString homebrewInstallCommand()
{
    return QStringLiteral(
        "/bin/bash -c \"$(/usr/bin/curl -fsSL https://raw.githubusercontent.com/Homebrew/install/HEAD/install.sh)\"");
}

QString appleScriptEscaped(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("\""), QLatin1String("\\\""));
    return escaped;
}

QString terminalScript(const QString &command)
{
    return QStringLiteral("tell application \"Terminal\" to do script \"") + appleScriptEscaped(command) + u'"';
}

void openHomebrewInstaller(const SystemPaths &paths, const TerminalLauncher &terminal)
{
    if (brewPath(paths))
        return;
    const std::optional<QString> failure = terminal.open(homebrewInstallCommand());
    if (failure)
        qCCritical(lcHomebrew).noquote() << "Could not start Homebrew installer:" << *failure;
    else
        qCInfo(lcHomebrew) << "Started Homebrew's official installer in Terminal";
}

} // namespace quillmoss::LocalBrewScanner

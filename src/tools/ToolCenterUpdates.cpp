/*
 * Updates one row and tells how it went: nullopt for success, otherwise a text for the user.
 * runUpdate chooses the way, updateFormula or updateCask for Homebrew and updatePackage for npm,
 * pnpm and uv. Each way runs the update command, then reads the manager's listing and compares it
 * with the row's latest version, since a command can end with status 0 and leave the old version
 * in place. A listing that does not come never turns a successful command into a failure. Context
 * and row are passed by value, so each coroutine owns what it reads across its awaits.
 */
#include "catalogs/LocalBrewScanner.h"
#include "core/Async.h"
#include "tools/BrewVersionListing.h"
#include "tools/GlobalPackageParser.h"
#include "tools/ToolCenter.h"
#include "tools/ToolFailureText.h"
#include "tools/UvToolParser.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

using Output = ToolShell::Output;

// What differs between the npm, pnpm and uv updates of one row.
struct PackageCommands {
    // The bare name handed to locate, not a path.
    QString executable;
    // Arguments of the command that changes the installation.
    QStringList update;
    // Arguments of the listing that is read afterwards to confirm the new version.
    QStringList listing;
};

PackageCommands packageCommands(const ToolUpdate &update)
{
    const QString package = update.name + u'@' + update.latest;
    switch (update.manager) {
    case ToolManagerID::npm:
        return {QStringLiteral("npm"),
                {QStringLiteral("install"), QStringLiteral("-g"), package},
                {QStringLiteral("ls"), QStringLiteral("-g"), QStringLiteral("--depth=0"), QStringLiteral("--json")}};
    case ToolManagerID::pnpm:
        return {QStringLiteral("pnpm"),
                {QStringLiteral("add"), QStringLiteral("-g"), package},
                {QStringLiteral("list"), QStringLiteral("-g"), QStringLiteral("--depth=0"), QStringLiteral("--json")}};
    // Homebrew is named only to complete the switch; runUpdate sends its rows elsewhere before
    // updatePackage is reached. With no default, a compiler can warn about a manager that is not
    // handled.
    case ToolManagerID::uv:
    case ToolManagerID::homebrew:
        break;
    }
    return {QStringLiteral("uv"),
            {QStringLiteral("tool"), QStringLiteral("upgrade"), update.name},
            {QStringLiteral("tool"), QStringLiteral("list")}};
}

// Only updatePackage asks for this text, so Homebrew needs none here; runUpdate has its own for a
// missing brew.
QString notFoundText(ToolManagerID manager)
{
    switch (manager) {
    case ToolManagerID::npm:
        return QCoreApplication::translate("Quillmoss", "npm wasn't found on this Mac.");
    case ToolManagerID::pnpm:
        return QCoreApplication::translate("Quillmoss", "pnpm wasn't found on this Mac.");
    case ToolManagerID::uv:
    case ToolManagerID::homebrew:
        break;
    }
    return QCoreApplication::translate("Quillmoss", "uv wasn't found on this Mac.");
}

// For a run that brought no output at all, as opposed to one with a failed status. The name is
// filled in after the translation, because translate looks the text up by its constant source
// string.
QString tooLongText(ToolManagerID manager, const QString &name)
{
    switch (manager) {
    case ToolManagerID::homebrew:
        return QCoreApplication::translate("Quillmoss", "Homebrew took too long updating %1.").arg(name);
    case ToolManagerID::npm:
        return QCoreApplication::translate("Quillmoss", "npm took too long updating %1.").arg(name);
    case ToolManagerID::pnpm:
        return QCoreApplication::translate("Quillmoss", "pnpm took too long updating %1.").arg(name);
    case ToolManagerID::uv:
        break;
    }
    return QCoreApplication::translate("Quillmoss", "uv took too long updating %1.").arg(name);
}

// found is the version the listing shows after the update. Passing both values to one arg call
// fills the places in a single pass, so a "%2" inside a name would not be replaced by the version.
QString stillOldText(ToolManagerID manager, const QString &name, const QString &found)
{
    switch (manager) {
    case ToolManagerID::npm:
        return QCoreApplication::translate("Quillmoss", "npm finished, but %1 is still %2.").arg(name, found);
    case ToolManagerID::pnpm:
        return QCoreApplication::translate("Quillmoss", "pnpm finished, but %1 is still %2.").arg(name, found);
    case ToolManagerID::uv:
    case ToolManagerID::homebrew:
        break;
    }
    return QCoreApplication::translate("Quillmoss", "uv finished, but %1 is still %2.").arg(name, found);
}

// The installed version the manager's listing shows of the row's package or tool.
std::optional<QString> listedVersion(const ToolUpdate &update, const QByteArray &listing)
{
    switch (update.manager) {
    case ToolManagerID::npm:
        return npmInstalledVersion(update.name, listing);
    case ToolManagerID::pnpm:
        return pnpmInstalledVersion(update.name, listing);
    case ToolManagerID::uv:
    case ToolManagerID::homebrew:
        break;
    }
    // Names must match exactly. A tool that is not in the listing gives nullopt, which
    // updatePackage does not take for a failure.
    for (const UvToolParser::Tool &tool : UvToolParser::parse(QString::fromUtf8(listing))) {
        if (tool.name == update.name)
            return tool.installed;
    }
    return std::nullopt;
}

// The managers would read such an argument as an option of their own.
bool readAsOption(const QString &argument)
{
    // Only the first character decides: "-g" is refused, while "a-b", "@scope/tool" and an empty
    // string pass.
    return argument.startsWith(u'-');
}

// Whether brew's listing after an upgrade shows the row's latest version. A listing that did
// not come tells nothing, and the upgrade said it succeeded.
QCoro::Task<std::optional<QString>> brewVersionTest(std::optional<Output> listing, ToolUpdate update)
{
    // The returned nullopt covers both a confirmed version and an unknown one; the caller can't
    // tell them apart.
    if (!listing)
        co_return std::nullopt;
    auto read = [standardOutput = listing->standardOutput, latest = update.latest] {
        return brewListingShows(QString::fromUtf8(standardOutput), latest);
    };
    const bool shows = co_await runOffMain(std::move(read));
    if (shows)
        co_return std::nullopt;
    // Names the version that was wanted, not the one found, because the test above answers only
    // yes or no.
    co_return QCoreApplication::translate("Quillmoss", "Homebrew finished, but %1 still isn't %2.")
        .arg(update.name, update.latest);
}

} // namespace

QCoro::Task<std::optional<QString>> ToolCenter::runUpdate(RunContext context, ToolUpdate update)
{
    // The manager is tested as well as the cask, and the token below is read only when this holds,
    // so a row without a cask is never dereferenced.
    const bool cask = update.manager == ToolManagerID::homebrew && update.cask;
    // Refused before any program is started. A cask is upgraded by its full token and not by its
    // name, so both are tested.
    if (readAsOption(update.name) || (cask && readAsOption(update.cask->fullToken))) {
        // With nothing printed the failure text is the manager's plain "couldn't update".
        co_return failureText(QStringView(), update.manager, update.name);
    }
    if (update.manager != ToolManagerID::homebrew) {
        // The search path is fetched while the context is still whole, as the next call moves it
        // away.
        QString searchPath = co_await context.shell->searchPath();
        std::optional<QString> failure =
            co_await updatePackage(std::move(context), std::move(update), std::move(searchPath));
        co_return failure;
    }

    // brew is where Homebrew installs it or nowhere, as for the checks.
    const std::optional<QString> brew = LocalBrewScanner::brewPath(context.paths);
    // The row comes from an earlier check, and brew may have been removed since.
    if (!brew)
        co_return QCoreApplication::translate("Quillmoss", "Homebrew isn't installed anymore.");
    QString searchPath = co_await context.shell->searchPath();
    QString program = *brew;
    if (cask) {
        // Taken out of the row first: update is moved in the same call below, and C++ does not fix
        // the order in which arguments are evaluated.
        QString fullToken = update.cask->fullToken;
        const bool autoUpdates = update.cask->autoUpdates;
        std::optional<QString> failure =
            co_await updateCask(std::move(context), std::move(update), std::move(fullToken), autoUpdates,
                                std::move(program), std::move(searchPath));
        co_return failure;
    }
    std::optional<QString> failure =
        co_await updateFormula(std::move(context), std::move(update), std::move(program), std::move(searchPath));
    co_return failure;
}

QCoro::Task<std::optional<QString>> ToolCenter::updateFormula(RunContext context, ToolUpdate update, QString brew,
                                                              QString searchPath)
{
    // brew and the search path are needed twice, so the upgrade consumes copies and the listing
    // the originals.
    QString program = brew;
    QStringList upgrade{QStringLiteral("upgrade"), QStringLiteral("--formula"), update.name};
    QString path = searchPath;
    const std::optional<Output> output = co_await runBrew(context, std::move(program), std::move(upgrade),
                                                          std::move(path), context.timeouts.brewUpgrade);
    if (!output)
        co_return tooLongText(ToolManagerID::homebrew, update.name);
    // A failed upgrade ends here with a text made from brew's own output; the listing is read only
    // after status 0.
    if (output->status != 0)
        co_return failureText(output->combinedText(), ToolManagerID::homebrew, update.name);

    QStringList listing{QStringLiteral("list"), QStringLiteral("--versions"), update.name};
    std::optional<Output> versions = co_await runBrew(context, std::move(brew), std::move(listing),
                                                      std::move(searchPath), context.timeouts.brewVersions);
    // The row is moved only now, after its last use in this method.
    std::optional<QString> failure = co_await brewVersionTest(std::move(versions), std::move(update));
    co_return failure;
}

QCoro::Task<std::optional<QString>> ToolCenter::updateCask(RunContext context, ToolUpdate update, QString fullToken,
                                                           bool autoUpdates, QString brew, QString searchPath)
{
    // Without "--greedy" brew leaves a cask that updates itself alone, and the row stays old.
    QStringList upgrade{QStringLiteral("upgrade"), QStringLiteral("--cask")};
    if (autoUpdates)
        upgrade.append(QStringLiteral("--greedy"));
    // The token follows the options and tells brew which cask is meant; the texts for the user
    // show the row's name instead.
    upgrade.append(fullToken);
    QString program = brew;
    QString path = searchPath;
    const std::optional<Output> output = co_await runBrew(context, std::move(program), std::move(upgrade),
                                                          std::move(path), context.timeouts.brewUpgrade);
    if (!output)
        co_return tooLongText(ToolManagerID::homebrew, update.name);
    if (output->status != 0)
        co_return failureText(output->combinedText(), ToolManagerID::homebrew, update.name);

    // Asks with the same full token as the upgrade, so the version test reads the cask that was
    // just changed.
    QStringList listing{QStringLiteral("list"), QStringLiteral("--cask"), QStringLiteral("--versions"), fullToken};
    std::optional<Output> versions = co_await runBrew(context, std::move(brew), std::move(listing),
                                                      std::move(searchPath), context.timeouts.brewVersions);
    std::optional<QString> failure = co_await brewVersionTest(std::move(versions), std::move(update));
    co_return failure;
}

QCoro::Task<std::optional<QString>> ToolCenter::updatePackage(RunContext context, ToolUpdate update, QString searchPath)
{
    // Worked out once for both runs. The three fields are moved out one at a time, each used a
    // single time.
    PackageCommands commands = packageCommands(update);
    const std::optional<QString> program = co_await context.shell->locate(std::move(commands.executable));
    if (!program)
        co_return notFoundText(update.manager);

    QString executable = *program;
    // run takes an optional path, so the string is wrapped, and copied because the listing needs
    // it again.
    std::optional<QString> path = searchPath;
    ToolShell::Environment noOverrides;
    const std::optional<Output> output =
        co_await context.shell->run(std::move(executable), std::move(commands.update), std::move(path),
                                    std::move(noOverrides), context.timeouts.packageUpdate);
    if (!output)
        co_return tooLongText(update.manager, update.name);
    // From here on the command has reported success, and only a listing that shows another version
    // can still make this a failure.
    if (output->status != 0)
        co_return failureText(output->combinedText(), update.manager, update.name);

    // The listing's status and error output are not looked at: what it shows counts, and one
    // that shows nothing readable cannot tell the update failed.
    executable = *program;
    path = searchPath;
    ToolShell::Environment none;
    const std::optional<Output> listing =
        co_await context.shell->run(std::move(executable), std::move(commands.listing), std::move(path),
                                    std::move(none), context.timeouts.packageListing);
    if (!listing)
        co_return std::nullopt;
    // The row is copied and not moved, since its latest version, name and manager are read again
    // below.
    auto read = [update, standardOutput = listing->standardOutput] { return listedVersion(update, standardOutput); };
    const std::optional<QString> found = co_await runOffMain(std::move(read));
    // The versions are compared as plain strings. With latest 2.1.0, a found 2.1.0 or no found
    // version counts as success, while 2.0.9 gives the text that the package is still 2.0.9.
    if (!found || *found == update.latest)
        co_return std::nullopt;
    co_return stillOldText(update.manager, update.name, *found);
}

} // namespace quillmoss

#include "installer/BrewArguments.h"

namespace quillmoss::BrewArguments {

namespace {

const QString cask = QStringLiteral("--cask");
const QString appdir = QStringLiteral("--appdir");
const QString force = QStringLiteral("--force");

} // namespace

QStringList metadataRefresh()
{
    return {QStringLiteral("update"), QStringLiteral("--quiet")};
}

QStringList fetch(const CaskToken &token)
{
    return {QStringLiteral("fetch"), cask, token.text()};
}

QStringList forcedFetch(const CaskToken &token)
{
    return {QStringLiteral("fetch"), cask, force, token.text()};
}

QStringList cacheLookup(const CaskToken &token)
{
    return {QStringLiteral("--cache"), cask, token.text()};
}

QStringList upgrade(const QString &appDirectory, const CaskToken &token)
{
    return {QStringLiteral("upgrade"), cask, QStringLiteral("--greedy"), appdir, appDirectory, token.text()};
}

QStringList install(const QString &appDirectory, const CaskToken &token)
{
    return {QStringLiteral("install"), cask, appdir, appDirectory, token.text()};
}

QStringList reinstall(const QString &appDirectory, const CaskToken &token)
{
    return {QStringLiteral("reinstall"), cask, force, appdir, appDirectory, token.text()};
}

QStringList forcedInstall(const QString &appDirectory, const CaskToken &token)
{
    return {QStringLiteral("install"), cask, force, appdir, appDirectory, token.text()};
}

QStringList caskInfo(const CaskToken &token)
{
    return {QStringLiteral("info"), cask, QStringLiteral("--json=v2"), token.text()};
}

} // namespace quillmoss::BrewArguments

#pragma once

#include "installer/CaskToken.h"

#include <QString>
#include <QStringList>

namespace quillmoss {

// The argument lists of the brew commands an update runs, without the executable. The token
// and the app folder are always single arguments of their own, the folder never joined to
// "--appdir" with "=".
namespace BrewArguments {

QStringList metadataRefresh();
QStringList fetch(const CaskToken &token);
QStringList forcedFetch(const CaskToken &token);
// Where brew keeps the cask's download.
QStringList cacheLookup(const CaskToken &token);
QStringList upgrade(const QString &appDirectory, const CaskToken &token);
QStringList install(const QString &appDirectory, const CaskToken &token);
QStringList reinstall(const QString &appDirectory, const CaskToken &token);
QStringList forcedInstall(const QString &appDirectory, const CaskToken &token);
// The cask's version and installer packages.
QStringList caskInfo(const CaskToken &token);

} // namespace BrewArguments

} // namespace quillmoss

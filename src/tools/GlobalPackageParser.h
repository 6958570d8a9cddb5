#pragma once

#include "tools/ToolManagerID.h"
#include "tools/ToolUpdate.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

// The rows of npm's or pnpm's outdated listing of global packages (`npm outdated -g --json`,
// `pnpm outdated -g --format json`), in name order; `year` decides which updates are major.
// Empty for an empty or blank output, nothing for one that is not a JSON object.
std::optional<QList<ToolUpdate>> globalPackageUpdates(const QByteArray &output, ToolManagerID manager, int year);
// One member of that listing; nothing unless its value holds differing "current" and
// "latest" texts.
std::optional<ToolUpdate> globalPackageUpdate(const QString &name, const QJsonValue &value, ToolManagerID manager,
                                              int year);

// The installed version of one package in npm's global listing in JSON (`npm ls -g --json`).
std::optional<QString> npmInstalledVersion(const QString &name, const QByteArray &output);
// The same from pnpm's (`pnpm ls -g --json`), which lists one object per global folder.
std::optional<QString> pnpmInstalledVersion(const QString &name, const QByteArray &output);

} // namespace quillmoss

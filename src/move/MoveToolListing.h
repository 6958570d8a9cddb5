#pragma once

#include <QByteArray>
#include <QStringList>

// What a move reads of the package managers' listings of what is installed. Never fails:
// output that cannot be read lists nothing.
namespace quillmoss::MoveToolListing {

// `brew leaves --installed-on-request`: one name a line, as printed (not trimmed, sorted or
// de-duplicated); empty lines dropped.
QStringList formulaNames(const QByteArray &output);
// `npm ls -g --depth=0 --json` or `pnpm list -g --depth=0 --json` (pnpm prints an array of
// one object per global folder; the first counts): the keys of "dependencies" less npm,
// corepack and pnpm themselves, in plain code-point order.
QStringList globalPackageNames(const QByteArray &output);
// `uv tool list`: the tools' names in the order listed.
QStringList uvToolNames(const QByteArray &output);
// `brew tap`: one tap a line ("user/repo"), trimmed; empty lines dropped.
QStringList tapNames(const QByteArray &output);

} // namespace quillmoss::MoveToolListing

#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss::test {

// Shell lines of a package builder and an installer that really put a one-file payload in
// place: the package is a tar of the payload, with where it goes and its identifier beside it.

// The builder notes the modes of the payload's folder and file in `modesFile`.
QByteArray receiptPackageBuilderScript(const QString &modesFile);
// The installer leaves the package's record in `records`, as the system's would.
QByteArray receiptPackageInstallerScript(const QString &records);

} // namespace quillmoss::test

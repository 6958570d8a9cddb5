#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmoss {

// The name the user gave this computer, as the system would show it to people: the pretty
// host name of /etc/machine-info under `systemRoot`, else the host name, else "Mac".
QString computerName(const QString &systemRoot);

// PRETTY_HOSTNAME of a machine-info file (shell-style assignments, values plain, in single
// quotes or in double quotes with backslash escapes); nothing when it is not set or is blank.
std::optional<QString> prettyHostName(const QByteArray &machineInfo);

} // namespace quillmoss

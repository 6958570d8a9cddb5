#include "records/BlockedUpdate.h"

#include "records/VersionDisplay.h"

#include <QCoreApplication>

namespace quillmoss {

QString BlockedUpdate::message() const
{
    const QString version = displayVersion(shortVersion, std::nullopt);
    if (const auto *macOS = std::get_if<MacOS>(&reason)) {
        return QCoreApplication::translate("Quillmoss", "Version %1 is out, but it needs macOS %2 or later.")
            .arg(version, dropTrailingZeros(macOS->minimum));
    }
    return QCoreApplication::translate("Quillmoss", "Version %1 is out, but it only runs on Macs with Apple silicon.")
        .arg(version);
}

} // namespace quillmoss

#pragma once

#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

// The installer: routes an update by its source and tells from versions and tool output what
// happened. The tests here are pure and need none of its state.
struct UpdateInstaller {
    // Whether the installer can fetch and open this download itself: an https disk image or
    // zip archive. Anything else is left to the user's browser or to brew.
    static bool isDirectDownload(const QUrl &url);

    // Whether the installed app's versions have reached the offered update, by the rules of
    // the update's source: a cask version that cannot be compared with the installed one
    // counts as reached; an appcast update compares builds when both have one, as its
    // framework does; every other source compares version and build the program's way.
    static bool installedVersionReached(const AvailableUpdate &update, const InstalledApp &app);

    // Whether brew's output (with sudo's inside it) asks for a password.
    static bool needsPassword(const QString &output);
    // Whether a text is macOS refusing the change for lack of App Management permission.
    static bool isAppManagementDenial(const QString &output);

    // An item's identity at one moment, to tell whether an install touched it: its file
    // number under "NSFileSystemFileNumber" and its modification time (nanoseconds since
    // 1970) under "NSFileModificationDate"; a link is stamped as itself. Empty when the item
    // cannot be read, so two missing items have equal stamps.
    using FileStamp = QMap<QString, QVariant>;
    static FileStamp fileStamp(const QString &path);
    // Whether the bundle carries a developer's signature (a team) or Apple's at all; fails
    // closed. Reads the bundle off the main thread.
    static QCoro::Task<bool> hasDeveloperSignature(QUrl bundle);
    // This program's executable, links resolved; nothing when the system cannot say.
    static std::optional<QString> ownExecutablePath();
};

} // namespace quillmoss

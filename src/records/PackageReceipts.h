#pragma once

#include "core/CancelToken.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace quillmoss::PackageReceipts {

// The installer package that put a file in place, as the system's receipts name it.
struct Receipt {
    // Never empty, never one of the system's own "com.apple." packages.
    QString packageID;
    // Never empty.
    QString version;

    bool operator==(const Receipt &) const = default;
};

// A receipt lookup is a quick database read; a tool still running after this is stuck.
inline constexpr std::chrono::seconds lookupTimeout{30};

// Asks `pkgutil --file-info` (from the tool table of `paths`) which package installed the
// bundle at a file URL. Nothing when the tool cannot be started, times out, is cancelled or
// names no usable package; its exit status is not looked at, since it also prints what it
// knows when it fails. Standard output is read up to the process runner's cap.
QCoro::Task<std::optional<Receipt>> receipt(QUrl bundle, SystemPaths paths, CancelToken cancel = {});

// Reads the tool's "key: value" lines. The first "pkgid" and the first "pkg-version" line
// count, even with an empty value; a receipt needs both non-empty and a package outside
// "com.apple.".
std::optional<Receipt> parseFileInfo(const QString &output);

} // namespace quillmoss::PackageReceipts

#pragma once

#include <QMap>
#include <QSet>
#include <QString>

namespace quillmoss::MacUpdaterImport {

// What bringing over the other updater's choices would change: apps to ignore, and per app
// the version to skip.
struct Plan {
    QSet<QString> ignore;
    QMap<QString, QString> skip;

    friend bool operator==(const Plan &, const Plan &) = default;
};

} // namespace quillmoss::MacUpdaterImport

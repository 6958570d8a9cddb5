#pragma once

#include "backups/DataProgress.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// A running copy of an app's data as the row status view reads it: its kind by name,
// "backingUp" or "restoring", and its bytes (a total below 1 is an unknown share). No copy: an
// empty kind.
struct RowDataCopy {
    Q_GADGET
    QML_VALUE_TYPE(rowDataCopy)
    Q_PROPERTY(QString kind MEMBER kind)
    // Numbers as QML has them, so a view can set them.
    Q_PROPERTY(double done MEMBER done)
    Q_PROPERTY(double total MEMBER total)

public:
    QString kind;
    double done = 0;
    double total = 0;

    static RowDataCopy of(const std::optional<DataProgress::Entry> &entry);
    // Any kind but "restoring" reads as a backup.
    std::optional<DataProgress::Entry> entry() const;

    friend bool operator==(const RowDataCopy &, const RowDataCopy &) = default;
};

} // namespace quillmoss

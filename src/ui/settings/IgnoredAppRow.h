#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// An app of the Ignored apps block by its record's `id` and shown `name`; a skipped one also
// says which version it skips, as `skippedText`.
struct IgnoredAppRow {
    Q_GADGET
    QML_VALUE_TYPE(ignoredAppRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString skippedText MEMBER skippedText)

public:
    QString id;
    QString name;
    QString skippedText;

    friend bool operator==(const IgnoredAppRow &, const IgnoredAppRow &) = default;
};

} // namespace quillmoss

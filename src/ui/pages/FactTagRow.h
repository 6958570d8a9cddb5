#pragma once

#include "ui/foundation/AppFactTags.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A capsule tag as a delegate reads it: the short tag and the sentence that explains it.
struct FactTagRow {
    Q_GADGET
    QML_VALUE_TYPE(factTag)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString help MEMBER help)

public:
    QString text;
    QString help;

    static FactTagRow of(const AppFactTag &tag) { return {tag.text, tag.help}; }

    friend bool operator==(const FactTagRow &, const FactTagRow &) = default;
};

} // namespace quillmoss

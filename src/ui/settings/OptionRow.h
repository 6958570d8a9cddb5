#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One option of a choice: `value` is what a binding stores (a raw text or a number), `title`
// what the choice shows for it in the app language.
struct OptionRow {
    Q_GADGET
    QML_VALUE_TYPE(optionRow)
    Q_PROPERTY(QVariant value MEMBER value)
    Q_PROPERTY(QString title MEMBER title)

public:
    QVariant value;
    QString title;

    friend bool operator==(const OptionRow &, const OptionRow &) = default;
};

} // namespace quillmoss

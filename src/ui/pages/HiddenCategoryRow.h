#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A category the filters hide, as the inventory's hero counts it: its title (`name`, which also
// tells the rows apart) and how many apps it holds.
struct HiddenCategoryRow {
    Q_GADGET
    QML_VALUE_TYPE(hiddenCategory)
    Q_PROPERTY(QString name MEMBER id)
    Q_PROPERTY(int count MEMBER count)

public:
    QString id;
    int count = 0;

    friend bool operator==(const HiddenCategoryRow &, const HiddenCategoryRow &) = default;
};

} // namespace quillmoss

#pragma once

#include "app/WhatsNewEntry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One row of the What's New sheet's grid: the entry at `index` and, while `hasSecond`, the one
// after it.
struct WhatsNewGridRow {
    Q_GADGET
    QML_VALUE_TYPE(whatsNewGridRow)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(quillmoss::WhatsNewEntry first MEMBER first)
    Q_PROPERTY(quillmoss::WhatsNewEntry second MEMBER second)
    Q_PROPERTY(bool hasSecond MEMBER hasSecond)

public:
    int index = 0;
    WhatsNewEntry first;
    WhatsNewEntry second;
    bool hasSecond = false;

    friend bool operator==(const WhatsNewGridRow &, const WhatsNewGridRow &) = default;
};

} // namespace quillmoss

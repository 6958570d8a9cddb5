#pragma once

#include "rollback/RollbackCenter.h"

#include <QtQml/qqml.h>

// The rollback centre, named for QML so a view that hands it to a presenter is checked against the
// presenter's property; it cannot be made in QML.
namespace quillmoss::qml {

struct RollbackCenterType {
    Q_GADGET
    QML_FOREIGN(quillmoss::RollbackCenter)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

} // namespace quillmoss::qml

#pragma once

#include "move/MoveCenter.h"

#include <QtQml/qqml.h>

// The move centre, named for QML so a view that hands it to a presenter is checked against the
// presenter's property; it cannot be made in QML.
namespace quillmoss::qml {

struct MoveCenterType {
    Q_GADGET
    QML_FOREIGN(quillmoss::MoveCenter)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

} // namespace quillmoss::qml

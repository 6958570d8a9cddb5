#pragma once

#include "backups/BackupState.h"
#include "backups/DataProgress.h"
#include "model/QuillmossModel.h"
#include "queue/UpdateQueue.h"

#include <QtQml/qqml.h>

// The update engine's stores, named for QML so a view that hands one to its presenter is checked
// against the presenter's property; none can be made in QML.
namespace quillmoss::qml {

struct QuillmossModelType {
    Q_GADGET
    QML_FOREIGN(quillmoss::QuillmossModel)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct UpdateQueueType {
    Q_GADGET
    QML_FOREIGN(quillmoss::UpdateQueue)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct DataProgressType {
    Q_GADGET
    QML_FOREIGN(quillmoss::DataProgress)
    QML_NAMED_ELEMENT(DataProgress)
    QML_UNCREATABLE("Built by the program")
};

struct BackupStateType {
    Q_GADGET
    QML_FOREIGN(quillmoss::BackupState)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

} // namespace quillmoss::qml

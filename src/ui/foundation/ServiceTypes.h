#pragma once

#include "core/NotificationHub.h"
#include "history/HistoryStore.h"
#include "platform/AppActivation.h"
#include "platform/UserDefaults.h"
#include "tools/ToolCenter.h"

#include <QtQml/qqml.h>

// The services below the views, named for QML so a view that hands one to its presenter is
// checked against the presenter's property; views read them only through presenters, so none can
// be made in QML.
namespace quillmoss::qml {

struct NotificationHubType {
    Q_GADGET
    QML_FOREIGN(quillmoss::NotificationHub)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct UserDefaultsType {
    Q_GADGET
    QML_FOREIGN(quillmoss::UserDefaults)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct AppActivationType {
    Q_GADGET
    QML_FOREIGN(quillmoss::AppActivation)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct ToolCenterType {
    Q_GADGET
    QML_FOREIGN(quillmoss::ToolCenter)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct HistoryStoreType {
    Q_GADGET
    QML_FOREIGN(quillmoss::HistoryStore)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

} // namespace quillmoss::qml

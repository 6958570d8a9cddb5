/*
 * Registers C++ types with QML through small wrapper structs, so that the types themselves need no
 * QML macros. Each wrapper holds only macros: `QML_FOREIGN` names the type that is really
 * registered, and the struct carries the registration. The services are anonymous object types,
 * known to QML's type checks but with no name to write in QML, while the last two are named value
 * types. The full headers are included because registration needs the complete types.
 */
#pragma once

#include "catalogs/MASCatalog.h"
#include "core/Clock.h"
#include "core/HttpClient.h"
#include "core/NotificationHub.h"
#include "feeds/FeedSession.h"
#include "history/HistoryStore.h"
#include "platform/AppActivation.h"
#include "platform/AppLocator.h"
#include "platform/FileChooser.h"
#include "platform/PrivateSize.h"
#include "platform/SystemFacts.h"
#include "platform/UrlHandlers.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "scan/DockTile.h"
#include "scan/Notifier.h"
#include "tools/ToolCenter.h"

#include <QtQml/qqml.h>

// The services below the views, named for QML so a view that hands one to its presenter is
// checked against the presenter's property; views read them only through presenters, so none can
// be made in QML.
namespace quillmoss::qml {

// The wrapper is not a base or a holder of the service; properties and methods come from the
// foreign type's own meta-object. The same pattern serves every service below: `Q_GADGET` gives
// the struct the meta-object that carries the QML macros, and the uncreatable text is the reason
// QML reports.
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

struct ClockType {
    Q_GADGET
    QML_FOREIGN(quillmoss::Clock)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct HttpClientType {
    Q_GADGET
    QML_FOREIGN(quillmoss::HttpClient)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct FeedSessionType {
    Q_GADGET
    QML_FOREIGN(quillmoss::FeedSession)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct AppLocatorType {
    Q_GADGET
    QML_FOREIGN(quillmoss::AppLocator)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct FileChooserType {
    Q_GADGET
    QML_FOREIGN(quillmoss::FileChooser)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct PrivateSizeType {
    Q_GADGET
    QML_FOREIGN(quillmoss::PrivateSize)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct UrlHandlersType {
    Q_GADGET
    QML_FOREIGN(quillmoss::UrlHandlers)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct UrlOpenerType {
    Q_GADGET
    QML_FOREIGN(quillmoss::UrlOpener)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct DockTileType {
    Q_GADGET
    QML_FOREIGN(quillmoss::DockTile)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

struct NotifierType {
    Q_GADGET
    QML_FOREIGN(quillmoss::Notifier)
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")
};

// Values the views hand from a window's context to a presenter as they are.
struct SystemFactsType {
    // A value type is held by copy rather than by pointer, so it needs no uncreatable mark as the
    // services do. Its QML name has to start with a lower-case letter.
    Q_GADGET
    QML_FOREIGN(quillmoss::SystemFacts)
    QML_VALUE_TYPE(systemFacts)
};

// The foreign type is a struct nested in the catalogue class, so only these settings are
// registered here, not the catalogue itself.
struct AppStoreLookupType {
    Q_GADGET
    QML_FOREIGN(quillmoss::MASCatalog::Settings)
    QML_VALUE_TYPE(appStoreLookup)
};

} // namespace quillmoss::qml

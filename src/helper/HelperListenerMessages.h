#pragma once

#include "helper/HelperCalls.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace quillmoss::HelperListenerMessages {

// The four calls as they arrive, their arguments typed.
struct ReplaceBundle {
    QString destination;
    QString source;
};
struct InstallPackage {
    QString package;
};
struct UpdateStoreApp {
    qint64 storeID = 0;
    QString appPath;
    QString masPath;
};
struct CancelStoreUpdate {
    qint64 storeID = 0;
};
using Call = std::variant<ReplaceBundle, InstallPackage, UpdateStoreApp, CancelStoreUpdate>;

// The call a message makes: {"selector": one of the four, "args": [...]} with exactly the
// arguments of that selector, each of its type (the ids whole numbers within 64 bits), and
// nothing else. Nothing for any other message: the connection is then closed unanswered.
std::optional<Call> parseCall(const QJsonObject &message);

// {"error": null} or {"error": {"domain", "code", "message"}} in the helper's domain.
QJsonObject reply(const HelperReply &outcome);
// The cancel's answer: {"value": bool}.
QJsonObject cancelReply(bool cancelled);
// A store update's progress, sent to the caller before the reply.
QJsonObject progress(qint64 storeID, qint64 phase, double fraction);

} // namespace quillmoss::HelperListenerMessages

#pragma once

#include "core/Result.h"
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

// Why a message is no call; the connection is then closed unanswered, and the log says why.
enum class CallRefusal {
    notACall,        // no {"selector": text, "args": list}, or more members than those two
    unknownSelector, // a selector that is none of the four
    wrongArgumentCount,
    wrongArgumentType, // an argument of the wrong type, or an id that is no whole number within 64 bits
};
QString describe(CallRefusal refusal);

// The call a message makes: {"selector": one of the four, "args": [...]} with exactly the
// arguments of that selector, each of its type (the ids whole numbers within 64 bits), and
// nothing else.
Result<Call, CallRefusal> parseCall(const QJsonObject &message);

// {"error": null} or {"error": {"domain", "code", "message"}} in the helper's domain.
QJsonObject reply(const HelperReply &outcome);
// The cancel's answer: {"value": bool}.
QJsonObject cancelReply(bool cancelled);
// A store update's progress, sent to the caller before the reply.
QJsonObject progress(qint64 storeID, qint64 phase, double fraction);

} // namespace quillmoss::HelperListenerMessages

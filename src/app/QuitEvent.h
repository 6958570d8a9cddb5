#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillmoss {

// What asked the app to quit, as a value that whoever receives the request builds.
struct QuitEvent {
    // Log out, restart, shut down, a termination signal, the session ending.
    bool hasReason = false;
    // Who sent it, when known.
    std::optional<qint64> senderPid;
    // Resolved by whoever builds the event; empty when unknown.
    QString senderBundleIdentifier;
};

// A quit chosen from the Dock icon's menu: sent by the Dock itself and carrying no reason. Only
// such a quit may be turned into hiding the app; no event, or any other sender, is a real quit.
bool isDockQuitEvent(const std::optional<QuitEvent> &event);

} // namespace quillmoss

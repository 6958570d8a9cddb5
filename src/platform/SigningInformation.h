#pragma once

#include "platform/CodeSeal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// What a verified seal says about its code: the signing information macOS copies out of a
// signature.
struct SigningInformation {
    QString identifier;
    // Absent for ad-hoc seals and Apple's own code without a team.
    std::optional<QString> teamIdentifier;
    // Subject summaries of the signer's certificates, leaf first; empty for ad-hoc seals.
    QStringList certificates;
    SealAnchor anchor = SealAnchor::adHoc;
    bool notarized = false;
};

} // namespace quillmoss

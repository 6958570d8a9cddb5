#pragma once

#include "platform/QuarantineRemover.h"

namespace quillmoss {

// The quarantine mark as the extended attribute "user.com.apple.quarantine", removed from the
// item and everything below it; links are not followed, and errors are ignored.
class XattrQuarantineRemover final : public QuarantineRemover
{
public:
    static constexpr char attributeName[] = "user.com.apple.quarantine";

    void removeQuarantine(const QString &path) override;
};

} // namespace quillmoss

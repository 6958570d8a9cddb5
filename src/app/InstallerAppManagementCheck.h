#pragma once

#include "backups/AppManagementCheck.h"

namespace quillmoss {

// The backup store's question after a refused replace, answered as the direct installer
// answers it for its own swap: the same probe of the app's folder and the same reading of the
// system's error.
class InstallerAppManagementCheck final : public AppManagementCheck
{
public:
    Verdict check(const SystemError &error, const QString &app) const override;
};

} // namespace quillmoss

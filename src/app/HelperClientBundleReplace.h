#pragma once

#include "backups/HelperBundleReplace.h"

namespace quillmoss {

class PrivilegedHelperCoordinator;

// The backup store's replace through the privileged helper, sent as the installer sends its
// own. `helper` outlives the object.
class HelperClientBundleReplace final : public HelperBundleReplace
{
public:
    explicit HelperClientBundleReplace(PrivilegedHelperCoordinator &helper);

    QCoro::Task<Result<void, QString>> replaceBundle(QString destination, QString source) override;

private:
    PrivilegedHelperCoordinator &m_helper;
};

} // namespace quillmoss

#include "records/RecordEnums.h"

namespace quillmoss {

std::optional<CaskInstaller> caskInstallerFromSudoFlags(const QList<bool> &sudoFlags)
{
    if (sudoFlags.isEmpty())
        return std::nullopt;
    return sudoFlags.contains(true) ? CaskInstaller::scriptAsAdmin : CaskInstaller::script;
}

} // namespace quillmoss

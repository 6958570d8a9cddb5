#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

// Puts the privileged helper in place with an administrator's approval: first the approval,
// then the copy of the helper that the app carries installed where the system runs it.
class HelperInstaller
{
public:
    // The statuses of the approval that the callers tell apart.
    static constexpr qint32 approved = 0;
    static constexpr qint32 userCancelled = -60006;
    static constexpr qint32 denied = -60005;

    struct Blessing {
        bool succeeded = false;
        // The system's words when it failed, when it gave any.
        std::optional<QString> error;
    };

    virtual ~HelperInstaller() = default;

    // Asks for an administrator's approval to install the helper at `installed`; answers the
    // system's status: approved, userCancelled, denied, or any other failure.
    virtual QCoro::Task<qint32> authorize(QString installed) = 0;
    // Installs the helper file `bundled` as `installed`; only after an approval.
    virtual QCoro::Task<Blessing> bless(QString bundled, QString installed) = 0;

    // Here no prompt exists: the approval is whether this process may write the installed
    // helper's folder (running as root, or a test's own system root), and is denied otherwise;
    // installing copies the file there in one step, executable by all and writable by its
    // owner only, and writes the service unit that runs it as root (under the system root's
    // etc/systemd/system, named after the file).
    static std::unique_ptr<HelperInstaller> system();
};

} // namespace quillmoss

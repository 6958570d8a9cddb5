/*
 * Builds the helper's errors, coded as refused or failed by the system, and turns them into
 * replies.
 */
#include "helper/HelperError.h"

namespace quillmoss {

HelperError HelperError::refused(QString message)
{
    return HelperError{std::move(message), refusedCode};
}

HelperError HelperError::system(const SystemError &error)
{
    return HelperError{error.message(), systemCode};
}

HelperError HelperError::system(int errorNumber, const QString &path)
{
    // A bare errno becomes a SystemError first, so both forms share systemCode.
    return system(SystemError::wrapping(path, path, SystemError::posix(errorNumber, path)));
}

HelperReplyError replyError(const HelperError &error)
{
    return HelperReplyError{error.code, error.message};
}

} // namespace quillmoss

#include "core/SystemError.h"

#include <QtGlobal>

namespace quillmoss {

SystemError SystemError::posix(int errorNumber, QString path)
{
    SystemError error;
    error.domain = Domain::posix;
    error.code = errorNumber;
    error.path = std::move(path);
    error.description = qt_error_string(errorNumber);
    return error;
}

SystemError SystemError::wrapping(QString description, QString path, SystemError cause)
{
    SystemError error;
    error.domain = Domain::file;
    error.path = std::move(path);
    error.description = std::move(description);
    error.underlying = std::make_shared<const SystemError>(std::move(cause));
    return error;
}

QString SystemError::message() const
{
    QString text = description;
    for (const SystemError *below = underlying.get(); below; below = below->underlying.get())
        text += QStringLiteral(": ") + below->description;
    return text;
}

} // namespace quillmoss

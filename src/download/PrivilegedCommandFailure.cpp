#include "download/PrivilegedCommandFailure.h"

#include <QCoreApplication>

namespace quillmoss::PrivilegedCommand {

Failure Failure::failed(QString message)
{
    return {Case::failed, std::move(message)};
}

Failure Failure::cancelled()
{
    return {Case::cancelled, {}};
}

QString Failure::errorDescription() const
{
    switch (kind) {
    case Case::failed:
        if (message.isEmpty())
            return QCoreApplication::translate("Quillmoss", "Couldn’t install with your admin password. Try again.");
        return message;
    case Case::cancelled:
        return QCoreApplication::translate(
            "Quillmoss", "The admin password wasn’t entered, so nothing changed. Try again when you’re ready.");
    }
    return message;
}

} // namespace quillmoss::PrivilegedCommand

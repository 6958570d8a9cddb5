/*
 * Turns the kind of a failed support request into the sentence the user reads: a server's own
 * words pass through as they came, the rest are looked up in the translations at each call.
 */
#include "SupportClientError.h"

#include <QCoreApplication>

namespace quillmoss {

QString SupportClientError::unavailableText()
{
    return QCoreApplication::translate("Quillmoss", "Support is temporarily unavailable. Please try again.");
}

QString SupportClientError::text() const
{
    switch (kind) {
    case Kind::server:
        return serverText;
    case Kind::invalidAttachment:
        return QCoreApplication::translate("Quillmoss", "Choose PNG, JPEG, WebP, PDF, TXT, or ZIP files.");
    case Kind::attachmentsTooLarge:
        return QCoreApplication::translate("Quillmoss", "Attachments must be under 4 MB total.");
    // Leaves the switch for the shared text below, so a value outside the enum ends there too.
    case Kind::unavailable:
        break;
    }
    return unavailableText();
}

} // namespace quillmoss

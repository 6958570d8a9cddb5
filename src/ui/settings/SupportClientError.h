#pragma once

#include <QString>

namespace quillmoss {

// Every way a support request, or the reading of its attachments, can fail.
struct SupportClientError {
    enum class Kind {
        // The server refused; `serverText` holds its words.
        server,
        invalidAttachment,
        attachmentsTooLarge,
        // No usable answer: no server configured, no connection, a time-out.
        unavailable,
    };

    Kind kind = Kind::unavailable;
    QString serverText;

    static SupportClientError server(QString text) { return {Kind::server, std::move(text)}; }
    static SupportClientError of(Kind kind) { return {kind, {}}; }

    // What the user reads, in the app language of the moment it is asked for.
    QString text() const;

    // "Support is temporarily unavailable. Please try again.", in the app language.
    static QString unavailableText();

    friend bool operator==(const SupportClientError &, const SupportClientError &) = default;
};

} // namespace quillmoss

#pragma once

#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss {

// What was checked about an app once an update, a rollback or an undo put a new bundle in
// place (the code-signing answers come from SigningFacts), and the file digests the download
// checks compare and record.
struct UpdateVerification {
    bool signatureValid = false;
    std::optional<bool> sameDeveloper; // absent when no earlier team was known
    bool sameBundleID = false;
    std::optional<bool> gatekeeperAccepted;
    std::optional<bool> notarized;
    std::optional<QString> teamID;
    std::optional<QString> signerName;
    std::optional<QString> previousSignerName;
    std::optional<QString> previousTeamID;
    std::optional<QUrl> downloadURL;
    std::optional<QString> sha256;
    std::optional<QString> checkedBy; // the installer that checked a download we did not fetch, e.g. "Homebrew"

    bool operator==(const UpdateVerification &) const = default;

    // One localized sentence: the first failed check, or how the app was verified.
    QString summary() const;

    // File digests, read in 1 MiB blocks. Absent when the file cannot be opened or a read
    // fails: a digest of part of a file must never pass for the file's.
    static std::optional<QString> sha256Hex(const QUrl &file);    // lower-case hex, 64 characters
    static std::optional<QString> sha512Base64(const QUrl &file); // standard base64 with padding
};

// Each byte as two lower-case hex digits, joined.
QString hexString(QByteArrayView digest);

// The JSON form kept inside history entries: members named after the fields, absent fields
// left out; "signatureValid" and "sameBundleID" are required on reading.
UpdateVerification decodeUpdateVerification(JsonDecoder &in);
void encodeUpdateVerification(JsonEncoder &out, const UpdateVerification &verification);

} // namespace quillmoss

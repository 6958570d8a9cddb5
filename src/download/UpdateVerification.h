#pragma once

#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace quillmoss {

// What was checked about an app once an update, a rollback or an undo put a new bundle in
// place, and the readers that answer those checks. The readers never fail their caller: a
// fact that cannot be read is absent.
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
    static std::optional<QString> sha256Hex(const QUrl &file);     // lower-case hex, 64 characters
    static std::optional<QString> sha512Base64(const QUrl &file);  // standard base64 with padding

    // Code-signing facts.
    // The developer name in a certificate summary: "Kind: Name (TEAM)" gives "Name".
    static std::optional<QString> signerNameFromSummary(QStringView summary);
    // "Name (TEAM)", or whichever of the two is present.
    static std::optional<QString> developerLabel(const std::optional<QString> &name, const std::optional<QString> &team);

    // The leaf certificate of the chain a package-signature check prints (the first line
    // holding "1. "): its team in the last parentheses, and the text after its first colon.
    static std::optional<QString> packageTeamIdentifier(QStringView checkOutput);
    static std::optional<QString> packageSignerText(QStringView checkOutput);
    // A package signed under another team than `expectedTeam` by the developer named
    // `expectedSignerName` (letter case and surrounding blanks aside): the package's signer
    // name and team. Absent when the team is the expected one or the signer is someone else.
    static std::optional<std::pair<QString, QString>> packageSameSignerNewTeam(
        QStringView checkOutput, const std::optional<QString> &expectedSignerName, const QString &expectedTeam);
};

// Each byte as two lower-case hex digits, joined.
QString hexString(QByteArrayView digest);

// The JSON form kept inside history entries: members named after the fields, absent fields
// left out; "signatureValid" and "sameBundleID" are required on reading.
UpdateVerification decodeUpdateVerification(JsonDecoder &in);
void encodeUpdateVerification(JsonEncoder &out, const UpdateVerification &verification);

} // namespace quillmoss

#include "download/UpdateVerification.h"

#include "platform/SigningFacts.h"

#include <QCoreApplication>

namespace quillmoss {

QString UpdateVerification::summary() const
{
    if (!sameBundleID)
        return QCoreApplication::translate("Quillmoss", "Not verified: the installed app’s identifier changed.");
    if (!signatureValid)
        return QCoreApplication::translate("Quillmoss", "Not verified: the new copy isn’t signed by its developer.");
    if (!sameDeveloper.value_or(true)) {
        const std::optional<QString> now = SigningFacts::developerLabel(signerName, teamID);
        const std::optional<QString> before = SigningFacts::developerLabel(previousSignerName, previousTeamID);
        if (now && before)
            return QCoreApplication::translate("Quillmoss", "Not verified: now signed by %1 instead of %2.")
                .arg(*now, *before);
        return QCoreApplication::translate("Quillmoss",
                                           "Not verified: it’s signed by a different developer than before.");
    }
    if (!gatekeeperAccepted.value_or(true))
        return QCoreApplication::translate("Quillmoss", "Not verified: macOS doesn’t accept its signature.");
    if (notarized.value_or(false))
        return QCoreApplication::translate("Quillmoss",
                                           "Verified: signed by the same developer and notarized by Apple.");
    return QCoreApplication::translate("Quillmoss", "Verified: signed by the same developer and accepted by macOS.");
}

QString hexString(QByteArrayView digest)
{
    return QString::fromLatin1(digest.toByteArray().toHex());
}

UpdateVerification decodeUpdateVerification(JsonDecoder &in)
{
    UpdateVerification v;
    v.signatureValid = in.boolean(u"signatureValid");
    v.sameDeveloper = in.optionalBoolean(u"sameDeveloper");
    v.sameBundleID = in.boolean(u"sameBundleID");
    v.gatekeeperAccepted = in.optionalBoolean(u"gatekeeperAccepted");
    v.notarized = in.optionalBoolean(u"notarized");
    v.teamID = in.optionalText(u"teamID");
    v.signerName = in.optionalText(u"signerName");
    v.previousSignerName = in.optionalText(u"previousSignerName");
    v.previousTeamID = in.optionalText(u"previousTeamID");
    v.downloadURL = in.optionalUrl(u"downloadURL");
    v.sha256 = in.optionalText(u"sha256");
    v.checkedBy = in.optionalText(u"checkedBy");
    return v;
}

void encodeUpdateVerification(JsonEncoder &out, const UpdateVerification &v)
{
    out.boolean(u"signatureValid", v.signatureValid);
    out.boolean(u"sameDeveloper", v.sameDeveloper);
    out.boolean(u"sameBundleID", v.sameBundleID);
    out.boolean(u"gatekeeperAccepted", v.gatekeeperAccepted);
    out.boolean(u"notarized", v.notarized);
    out.text(u"teamID", v.teamID);
    out.text(u"signerName", v.signerName);
    out.text(u"previousSignerName", v.previousSignerName);
    out.text(u"previousTeamID", v.previousTeamID);
    out.url(u"downloadURL", v.downloadURL);
    out.text(u"sha256", v.sha256);
    out.text(u"checkedBy", v.checkedBy);
}

} // namespace quillmoss

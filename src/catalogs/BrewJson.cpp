#include "catalogs/BrewJson.h"

#include <QJsonArray>
#include <QJsonValue>

namespace quillmoss::LocalBrewScanner {

namespace {

// The first element of a list, as text: "pkg" names the file, then options as objects.
std::optional<QString> firstText(const QJsonValue &value, JsonDecoder &at)
{
    if (!value.isArray()) {
        at.rejectType(u"an array", value);
        return std::nullopt;
    }
    const QJsonArray list = value.toArray();
    if (list.isEmpty()) {
        at.reject(DecodeError::Kind::ValueNotFound, QStringLiteral("The list is empty."));
        return std::nullopt;
    }
    JsonDecoder first = at.element(0, list.first());
    return jsonRead::text(list.first(), first);
}

CaskArtifact decodeArtifact(JsonDecoder &in)
{
    CaskArtifact artifact;
    artifact.app = lenientMember(in, u"app", jsonRead::array(jsonRead::text));
    artifact.pkg = lenientMember(in, u"pkg", firstText);
    return artifact;
}

} // namespace

std::optional<QList<CaskArtifact>> caskArtifacts(JsonDecoder &cask)
{
    return lenientMember(cask, u"artifacts", jsonRead::array(jsonRead::record(decodeArtifact)));
}

} // namespace quillmoss::LocalBrewScanner

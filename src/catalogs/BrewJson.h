#pragma once

#include "core/DecodeError.h"
#include "core/JsonDecoder.h"
#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace quillmoss::LocalBrewScanner {

// brew's JSON changes with brew's versions, so it is read tolerantly: only the outer shape is
// required (an object whose "casks" is a list of objects), and a member of a type we do not
// expect counts as absent instead of failing its cask.

// A member read with `read`; nothing when it is missing, null or cannot be read.
template <typename Reader>
auto lenientMember(JsonDecoder &in, QStringView name, Reader read)
{
    return in.optional(name, jsonRead::lenient(std::move(read)));
}

// The casks of brew's JSON answer, each read by `decode`; nothing when the text is not JSON,
// not an object with a "casks" list, or an element of that list is not an object.
template <typename Decode>
std::optional<QList<JsonDecodedType<Decode>>> decodeCasks(const QByteArray &json, Decode decode)
{
    auto casks = [&decode](JsonDecoder &in) { return in.array(u"casks", jsonRead::record(decode)); };
    Result<QList<JsonDecodedType<Decode>>, DecodeError> decoded = decodeRecord(json, casks);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded).value();
}

// What the scanner reads of one of a cask's artifacts.
struct CaskArtifact {
    // The bundle names, when every element is text: an app moved under another name lists an
    // object (its target) beside the bundle name, and all of that artifact is passed over.
    std::optional<QStringList> app;
    // The package file name, listed before any options.
    std::optional<QString> pkg;
};

// A cask's "artifacts" when it is a list of objects, as Homebrew writes it; nothing for any
// other shape, which is a cask format we do not know.
std::optional<QList<CaskArtifact>> caskArtifacts(JsonDecoder &cask);

} // namespace quillmoss::LocalBrewScanner

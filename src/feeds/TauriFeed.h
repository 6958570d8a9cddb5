#pragma once

#include "core/HttpClient.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/ParseLimit.h"
#include "core/Timestamp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

namespace quillmoss {

// Update endpoints of apps built with the Tauri framework. Their addresses are templates
// filled with the installed version and the machine; an endpoint answers 204 when nothing is
// newer, or a small JSON manifest with a minisign signature of the download. Nothing here
// fails its caller: every problem ends in a plain answer.
namespace TauriFeed {

inline constexpr qint64 maxBodyBytes = 2'097'152;

// The updater settings of one app, as the signed sources list carries them.
struct Configuration {
    QStringList endpoints; // address templates, asked in this order
    QString publicKey;     // minisign public key, base64-wrapped
    std::optional<bool> prerelease;
    std::optional<bool> requireSignedVersion;

    // A minisign key and at least one endpoint, every one of which makes a usable address.
    bool isUsable() const;

    bool operator==(const Configuration &) const = default;
};

Configuration decodeConfiguration(JsonDecoder &in);
void encodeConfiguration(JsonEncoder &out, const Configuration &configuration);

// What an endpoint offers.
struct Release {
    QString version; // as the manifest gives it, a leading "v" included
    QUrl downloadURL;
    QString signature; // minisign signature of the download, base64-wrapped; checked for form only
    std::optional<QString> notes;
    std::optional<Timestamp> publishedAt;
    bool prerelease = false;

    bool operator==(const Release &) const = default;
};

struct Current {
    bool operator==(const Current &) const = default;
};
struct Unavailable {
    bool operator==(const Unavailable &) const = default;
};
// An endpoint offered a release; an endpoint said nothing is newer; no endpoint gave a
// usable answer.
using Answer = std::variant<Release, Current, Unavailable>;

// Whether a version or tag text names a pre-release. Passed in by the caller so every feed
// judges names with the same test.
using PrereleaseNameTest = bool (*)(QStringView name);

// https with a host, and no user, password or fragment.
bool isAcceptableURL(const QUrl &url);

// The template with "{{target}}", "{{arch}}" and "{{current_version}}" filled in (the version
// percent-encoded); nothing for an unknown placeholder or an unacceptable address.
std::optional<QUrl> endpointURL(QStringView endpointTemplate, QStringView version, bool appleSilicon);

// The release an endpoint's 2xx body describes for this machine, or nothing when the body is
// too large, unreadable (or not read before `limit` is reached), names a malformed version, or
// lacks a usable asset or signature.
std::optional<Release> release(const QByteArray &body, bool appleSilicon, bool configurationPrerelease,
                               PrereleaseNameTest isPrereleaseName, const ParseLimit &limit = {});

// Asks the configuration's endpoints in order until one answers; an unusable configuration
// answers Unavailable without a request. `client` must outlive the task. A cancelled task
// answers Unavailable.
QCoro::Task<Answer> fetch(Configuration configuration, QString installedVersion, bool appleSilicon, HttpClient &client,
                          PrereleaseNameTest isPrereleaseName, CancelToken cancel = {});

// The walk itself, without judging the configuration first: each template that makes no usable
// address, each failed request, redirect to an unacceptable address or non-2xx status passes
// to the next endpoint; 204 answers Current; the first other 2xx answer decides.
QCoro::Task<Answer> askEndpoints(QStringList endpoints, QString installedVersion, bool appleSilicon,
                                 bool configurationPrerelease, HttpClient &client, PrereleaseNameTest isPrereleaseName,
                                 CancelToken cancel = {});

} // namespace TauriFeed

} // namespace quillmoss

#pragma once

#include "core/HttpError.h"

#include <QHostAddress>
#include <QList>
#include <QUrl>

#include <optional>

namespace quillmoss {

// Where a redirect may lead. A server may send a request on to another https address, never to
// plain http or another scheme (a local file least of all), and never into the user's machine or
// network (loopback, link-local, private and other addresses no public server has) unless the
// request was itself addressed to that same host: a server on the local network may move its
// files about on its own host, but no server may turn the program on a host it was not sent to.
class HttpRedirectGuard
{
public:
    // Why the redirect from a request for `requested` to `target` is refused, as far as the two
    // addresses tell; nothing when they allow it.
    static std::optional<HttpError> refusal(const QUrl &requested, const QUrl &target);
    // Whether the target names its host by a name whose addresses must be looked at too.
    static bool needsAddresses(const QUrl &requested, const QUrl &target);
    // Why a target whose host name resolved to `addresses` is refused; nothing when none of them
    // is local.
    static std::optional<HttpError> refusalOfAddresses(const QUrl &target, const QList<QHostAddress> &addresses);

    // Loopback, link-local, private, shared, unspecified, multicast or reserved: an address of
    // this machine or its networks rather than of a public server. An IPv4 address inside IPv6
    // is judged as itself.
    static bool isLocalAddress(const QHostAddress &address);
};

} // namespace quillmoss

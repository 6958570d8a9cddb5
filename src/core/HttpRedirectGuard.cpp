#include "core/HttpRedirectGuard.h"

#include <QPair>

#include <algorithm>
#include <array>

namespace quillmoss {

namespace {

using Subnet = QPair<QHostAddress, int>;

// The ranges in which no public server is reached.
const QList<Subnet> &localSubnets()
{
    static const QList<Subnet> subnets = [] {
        const std::array ranges = {
            "0.0.0.0/8",       // this network
            "10.0.0.0/8",      // private
            "100.64.0.0/10",   // shared by a carrier's address translation
            "127.0.0.0/8",     // loopback
            "169.254.0.0/16",  // link-local
            "172.16.0.0/12",   // private
            "192.0.0.0/24",    // protocol assignments
            "192.0.2.0/24",    // documentation
            "192.168.0.0/16",  // private
            "198.18.0.0/15",   // benchmarking
            "198.51.100.0/24", // documentation
            "203.0.113.0/24",  // documentation
            "224.0.0.0/3",     // multicast, reserved and broadcast
            "::/96",           // unspecified, loopback and the old IPv4-compatible form
            "fc00::/7",        // unique local
            "fe80::/10",       // link-local
            "fec0::/10",       // site-local
            "2001:db8::/32",   // documentation
            "ff00::/8",        // multicast
        };
        QList<Subnet> parsed;
        for (const char *range : ranges)
            parsed.append(QHostAddress::parseSubnet(QLatin1String(range)));
        return parsed;
    }();
    return subnets;
}

// A host as an address compares: without the trailing dot a name may carry, in lower case.
QString hostOf(const QUrl &url)
{
    QString host = url.host().toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

bool isSameHost(const QUrl &requested, const QUrl &target)
{
    const QString host = hostOf(target);
    return !host.isEmpty() && host == hostOf(requested);
}

// Names that stand for this machine wherever they are looked up.
bool isLoopbackName(const QString &host)
{
    return host == u"localhost" || host.endsWith(QLatin1String(".localhost"));
}

HttpError localRefusal(const QUrl &target)
{
    return HttpError::refusedRedirect(target,
                                      QStringLiteral("%1 is on this machine or its network, which the request did "
                                                     "not name.")
                                          .arg(target.host()));
}

} // namespace

std::optional<HttpError> HttpRedirectGuard::refusal(const QUrl &requested, const QUrl &target)
{
    const QString scheme = target.scheme().toLower();
    if (scheme == u"http")
        return HttpError::insecureRedirect(target);
    if (scheme != u"https" || target.host().isEmpty())
        return HttpError::refusedRedirect(target, QStringLiteral("only https addresses are followed."));
    if (isSameHost(requested, target))
        return std::nullopt;
    const QString host = hostOf(target);
    const QHostAddress address(host);
    if (address.isNull() ? isLoopbackName(host) : isLocalAddress(address))
        return localRefusal(target);
    return std::nullopt;
}

bool HttpRedirectGuard::needsAddresses(const QUrl &requested, const QUrl &target)
{
    return !isSameHost(requested, target) && QHostAddress(hostOf(target)).isNull();
}

std::optional<HttpError> HttpRedirectGuard::refusalOfAddresses(const QUrl &target, const QList<QHostAddress> &addresses)
{
    if (std::any_of(addresses.cbegin(), addresses.cend(), [](const QHostAddress &a) { return isLocalAddress(a); }))
        return localRefusal(target);
    return std::nullopt;
}

bool HttpRedirectGuard::isLocalAddress(const QHostAddress &address)
{
    if (address.isNull())
        return false;
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    const QHostAddress judged = mapped ? QHostAddress(ipv4) : address;
    return std::any_of(localSubnets().cbegin(), localSubnets().cend(),
                       [&](const Subnet &subnet) { return judged.isInSubnet(subnet); });
}

} // namespace quillmoss

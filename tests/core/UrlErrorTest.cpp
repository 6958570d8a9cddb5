#include "core/UrlError.h"
#include "core/HttpError.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;

TEST(OfflineError, StrictCodesAloneAreProofAndTheOthersOnlySigns)
{
    using Code = UrlError::Code;
    const struct {
        Code code;
        bool strict;
        bool lenient;
    } cases[] = {
        {Code::notConnectedToInternet, true, true},
        {Code::dataNotAllowed, true, true},
        {Code::internationalRoamingOff, true, true},
        {Code::networkConnectionLost, false, true},
        {Code::timedOut, false, true},
        {Code::cannotFindHost, false, true},
        {Code::cannotConnectToHost, false, true},
        {Code::other, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const UrlError error{c.code, QStringLiteral("failed"), nullptr};
        EXPECT_EQ(isOfflineError(error, true), c.strict);
        EXPECT_EQ(isOfflineError(error, false), c.lenient);
    }
}

TEST(OfflineError, FollowsTheErrorsBeneath)
{
    const auto offline = std::make_shared<const UrlError>(
        UrlError{UrlError::Code::notConnectedToInternet, QStringLiteral("offline"), nullptr});
    const auto middle = std::make_shared<const UrlError>(UrlError{UrlError::Code::other, QString(), offline});
    const UrlError timedOut{UrlError::Code::timedOut, QStringLiteral("timed out"), middle};
    EXPECT_TRUE(isOfflineError(timedOut, true));

    const UrlError plainTimeOut{UrlError::Code::timedOut, QStringLiteral("timed out"), nullptr};
    EXPECT_FALSE(isOfflineError(plainTimeOut, true));
    EXPECT_TRUE(isOfflineError(plainTimeOut, false));
}

TEST(OfflineMessage, NamesAnUnreachableNetworkInAnyLetterCase)
{
    const struct {
        const char *text;
        bool offline;
    } cases[] = {
        {"curl: (6) Could Not Resolve Host: example.com", true},
        {"fatal: couldn't resolve host 'github.com'", true},
        {"connect: Network is unreachable", true},
        {"No route to host", true},
        {"You are NOT CONNECTED TO THE INTERNET.", true},
        {"curl: (7) Failed to connect: Connection refused", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isOfflineMessage(QString::fromUtf8(c.text)), c.offline) << c.text;
}

TEST(OfflineError, TheClientsFailuresReadAsUrlErrors)
{
    using Code = UrlError::Code;
    const struct {
        const char *name;
        HttpError error;
        bool strict;
        bool lenient;
    } cases[] = {
        {"no network", HttpError::transport(QStringLiteral("down"), Code::notConnectedToInternet), true, true},
        {"refused", HttpError::transport(QStringLiteral("refused"), Code::cannotConnectToHost), false, true},
        {"unknown host", HttpError::transport(QStringLiteral("dns"), Code::cannotFindHost), false, true},
        {"lost", HttpError::transport(QStringLiteral("lost"), Code::networkConnectionLost), false, true},
        {"idle time-out", HttpError::timedOut(true), false, true},
        {"whole time-out", HttpError::timedOut(false), false, true},
        {"another transport failure", HttpError::transport(QStringLiteral("tls")), false, false},
        {"cancelled", HttpError::cancelled(), false, false},
        {"too large", HttpError::bodyTooLarge(10), false, false},
        {"file", HttpError::file(QStringLiteral("disk full")), false, false},
        {"insecure redirect", HttpError::insecureRedirect(QUrl(QStringLiteral("http://x"))), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOfflineError(c.error, true), c.strict);
        EXPECT_EQ(isOfflineError(c.error, false), c.lenient);
    }
}

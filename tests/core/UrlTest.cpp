#include "core/Url.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

TEST(ParseUrl, AcceptsOnlyAbsoluteUrlsAsWritten)
{
    const struct {
        QString text;
        bool url;
        bool https;
    } cases[] = {
        {u"https://example.com/app.zip"_s, true, true},
        {u"https://example.com:8443/a/b?c=d&e=%20f#frag"_s, true, true},
        {u"HTTPS://Example.com/"_s, true, true},
        {u"https://[::1]:8080/x"_s, true, true},
        {u"https://exämple.com/"_s, true, true},
        {u"http://example.com/"_s, true, false},
        {u"file:///Applications/Pathfinder.app"_s, true, false},
        {u"mailto:someone@example.com"_s, true, false},
        {u"https:"_s, true, false}, // a scheme but no host
        {u"https:///path"_s, true, false},
        {u""_s, false, false},
        {u"not a url"_s, false, false},
        {u"relative/path"_s, false, false},
        {u"/absolute/path"_s, false, false},
        {u"//example.com/x"_s, false, false},
        {u" https://example.com/"_s, false, false},
        {u"https://example.com/ "_s, false, false},
        {u"https://example.com/a b"_s, false, false},
        {u"https://example.com/\tx"_s, false, false},
        {u"https://example.com/\nx"_s, false, false},
        {u"https://example.com/\u00a0"_s, false, false},
        {u"https://example.com/\u200bx"_s, false, false},
        {u"https://example.com/%zz"_s, false, false},
        {u"https://example.com/{x}"_s, false, false},
        {u"https://example.com/a\"b"_s, false, false},
        {u"https://exa mple.com/"_s, false, false},
    };
    for (const auto &c : cases) {
        const auto url = parseUrl(c.text);
        EXPECT_EQ(url.has_value(), c.url) << c.text.toStdString();
        if (url) {
            EXPECT_TRUE(url->isValid());
            EXPECT_FALSE(url->isRelative());
        }
        EXPECT_EQ(parseHttpsUrl(c.text).has_value(), c.https) << c.text.toStdString();
    }
}

TEST(DownloadURL, NeedsAnAllowedSchemeAHostAndNoCredentials)
{
    const struct {
        const char *text;
        bool https;       // allowed where only https is
        bool httpOrHttps; // allowed where plain http is too
    } cases[] = {
        {"https://dl.example/App.zip", true, true},
        {"HTTPS://DL.Example/App.zip", true, true},
        {"https://dl.example:8443/a/App.zip?x=1", true, true},
        {"https://[::1]/App.zip", true, true},
        {"http://dl.example/App.zip", false, true},
        {"HTTP://dl.example/App.zip", false, true},
        {"file:///etc/passwd", false, false},
        {"file://dl.example/etc/passwd", false, false},
        {"ftp://dl.example/App.zip", false, false},
        {"javascript:alert(1)", false, false},
        {"data:text/plain,x", false, false},
        {"https:///App.zip", false, false},
        {"https:App.zip", false, false},
        {"http:/App.zip", false, false},
        {"https://me@dl.example/App.zip", false, false},
        {"https://me:secret@dl.example/App.zip", false, false},
        {"https://:secret@dl.example/App.zip", false, false},
        {"http://me@dl.example/App.zip", false, false},
        {"https://dl.example@evil.example/App.zip", false, false},
        {"//dl.example/App.zip", false, false},
        {"App.zip", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        const QUrl url(QString::fromUtf8(c.text), QUrl::StrictMode);
        EXPECT_EQ(isDownloadURL(url), c.https) << c.text;
        EXPECT_EQ(isDownloadURL(url, DownloadSchemes::httpsOnly), c.https) << c.text;
        EXPECT_EQ(isDownloadURL(url, DownloadSchemes::httpOrHttps), c.httpOrHttps) << c.text;
    }
}

TEST(ParseUrl, KeepsTheUrlItWasGiven)
{
    const auto url = parseHttpsUrl(u"https://example.com/releases/v1.2/App%20Name.zip?token=a%2Fb"_s);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), u"example.com"_s);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), u"https://example.com/releases/v1.2/App%20Name.zip?token=a%2Fb"_s);
}

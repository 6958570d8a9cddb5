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

TEST(ParseUrl, KeepsTheUrlItWasGiven)
{
    const auto url = parseHttpsUrl(u"https://example.com/releases/v1.2/App%20Name.zip?token=a%2Fb"_s);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), u"example.com"_s);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), u"https://example.com/releases/v1.2/App%20Name.zip?token=a%2Fb"_s);
}

#include "records/AppChannelResolver.h"
#include "support/InMemoryUserDefaults.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Opens the given contents for one app and counts the domains opened.
struct Domains {
    PropertyValue::Dictionary contents;
    int opened = 0;

    DomainOpener opener()
    {
        return [this](const QString &domain) {
            ++opened;
            return std::make_unique<test::InMemoryUserDefaults>(
                domain == u"com.example.app"_s ? contents : PropertyValue::Dictionary{},
                UserDefaults::Access::ReadOnly);
        };
    }
};

} // namespace

TEST(AppChannelResolver, FollowsTheAppsChoicesOnlyWhenAsked)
{
    const QUrl declared(u"https://a.example/appcast.xml"_s);
    const QUrl chosen(u"https://beta.example/appcast.xml"_s);
    using Config = AppChannelResolver::ChannelConfig;
    const struct {
        const char *label;
        PropertyValue::Dictionary preferences;
        bool follow;
        std::optional<QUrl> declaredFeed;
        Config expected;
    } cases[] = {
        {"not following",
         {{u"SUChannel"_s, PropertyValue(u"beta"_s)}, {u"SUFeedURL"_s, PropertyValue(chosen.toString())}},
         false,
         declared,
         Config{std::nullopt, declared}},
        {"padded channel",
         {{u"SUChannel"_s, PropertyValue(u"  Beta \n"_s)}},
         true,
         declared,
         Config{u"Beta"_s, declared}},
        {"blank channel", {{u"SUChannel"_s, PropertyValue(u" \t"_s)}}, true, declared, Config{std::nullopt, declared}},
        {"numeric channel", {{u"SUChannel"_s, PropertyValue(2)}}, true, declared, Config{std::nullopt, declared}},
        {"feed override without channel",
         {{u"SUFeedURL"_s, PropertyValue(u" "_s + chosen.toString() + u"\n"_s)}},
         true,
         declared,
         Config{std::nullopt, chosen}},
        {"unparsable feed keeps declared",
         {{u"SUFeedURL"_s, PropertyValue(u"::"_s)}, {u"SUChannel"_s, PropertyValue(u"beta"_s)}},
         true,
         declared,
         Config{u"beta"_s, declared}},
        {"feed of another kind",
         {{u"SUFeedURL"_s, PropertyValue(true)}},
         true,
         declared,
         Config{std::nullopt, declared}},
        {"channel without any feed",
         {{u"SUChannel"_s, PropertyValue(u"beta"_s)}},
         true,
         std::nullopt,
         Config{u"beta"_s, std::nullopt}},
        {"nothing stored", {}, true, std::nullopt, Config{}},
    };
    for (const auto &c : cases) {
        Domains domains{c.preferences};
        const auto config =
            AppChannelResolver::resolve(u"com.example.app"_s, c.declaredFeed, c.follow, domains.opener());
        EXPECT_EQ(config.channel, c.expected.channel) << c.label;
        EXPECT_EQ(config.feedURL, c.expected.feedURL) << c.label;
        EXPECT_EQ(domains.opened, c.follow ? 1 : 0) << c.label;
    }
}

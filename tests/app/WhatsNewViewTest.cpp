/*
 * Checks the rule for offering the what's-new view and the call that silences it. The rule takes
 * the running version from an Info dictionary and the acknowledged one from user defaults; marking
 * as seen writes that same default, so the second test ends by asking the rule again.
 */
#include "app/WhatsNewView.h"

#include "support/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// An absent version leaves its key out altogether, which keeps that case apart from a version that
// is present but not text.
PropertyValue::Dictionary running(std::optional<PropertyValue> version)
{
    PropertyValue::Dictionary info{{u"CFBundleIdentifier"_s, PropertyValue(u"com.tidalsparrow.quillmoss"_s)}};
    if (version)
        info.insert(u"CFBundleShortVersionString"_s, *version);
    return info;
}

} // namespace

TEST(WhatsNewView, ShownOnceTheRunningVersionReachedTheEditionUntilItIsAcknowledged)
{
    // The seen text is compared with the edition's own, 1.5.2, not with the running version: 1.6
    // stays quiet once 1.5.2 was seen. The number 152 counts as no version.
    const struct {
        std::optional<PropertyValue> version;
        std::optional<QString> seen;
        bool expected;
    } cases[] = {
        {PropertyValue(u"1.5.1"_s), std::nullopt, false},
        {PropertyValue(u"1.5.1"_s), u"1.4"_s, false},
        {PropertyValue(u"1.5.2"_s), std::nullopt, true},
        {PropertyValue(u"1.5.2"_s), u"1.4"_s, true},
        {PropertyValue(u"1.5.2"_s), u"1.5.2"_s, false},
        {PropertyValue(u"1.6"_s), std::nullopt, true},
        {PropertyValue(u"1.6"_s), u"1.4"_s, true},
        {PropertyValue(u"1.6"_s), u"1.5.2"_s, false},
        // Equality of texts, not of versions.
        {PropertyValue(u"1.6"_s), u"1.5.2.0"_s, true},
        {std::nullopt, std::nullopt, false},
        {PropertyValue(152), std::nullopt, false},
    };
    for (const auto &c : cases) {
        // A fresh store for each case, so no acknowledgement carries over to the next.
        InMemoryUserDefaults defaults;
        if (c.seen)
            defaults.setString(u"whatsNewSeenVersion"_s, *c.seen);
        EXPECT_EQ(WhatsNewView::shouldShow(running(c.version), defaults), c.expected)
            << (c.version ? c.version->asString().value_or(u"a number"_s) : u"none"_s).toStdString() << " seen "
            << c.seen.value_or(u"none"_s).toStdString();
    }
    EXPECT_FALSE(WhatsNewView::shouldShow({}, InMemoryUserDefaults()));
}

TEST(WhatsNewView, MarkSeenAcknowledgesTheEdition)
{
    InMemoryUserDefaults defaults({{u"whatsNewSeenVersion"_s, PropertyValue(u"1.4"_s)}});
    WhatsNewView::markSeen(defaults);
    EXPECT_EQ(defaults.stringValue(u"whatsNewSeenVersion"_s), u"1.5.2"_s);
    EXPECT_FALSE(WhatsNewView::shouldShow(running(PropertyValue(u"1.5.2"_s)), defaults));
}

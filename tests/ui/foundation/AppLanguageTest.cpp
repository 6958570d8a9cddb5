#include "FoundationHarness.h"
#include "ui/foundation/AppTheme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(AppLanguage, TextsAndCapitalsFollowTheStoredChoice)
{
    test::FoundationHarness harness({{QStringLiteral("appLanguage"), QStringLiteral("en")}});
    AppLanguage &language = harness.foundation.language();
    QSignalSpy changed(&language, &AppLanguage::changed);
    const auto label = harness.create(R"(
        Text {
            property string upper: AppLanguage.upper("istanbul", AppLanguage.code)
            text: qsTranslate("Quillmoss", "Grey")
        })");
    ASSERT_TRUE(label) << test::describe(harness.warnings).toStdString();
    EXPECT_EQ(label->property("text"), QStringLiteral("Grey"));
    EXPECT_EQ(label->property("upper"), QStringLiteral("ISTANBUL"));
    EXPECT_EQ(AppThemes::displayName(AppTheme::grey), QStringLiteral("Grey"));

    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(language.code(), QStringLiteral("de"));
    EXPECT_EQ(label->property("text"), QStringLiteral("Grau"));
    EXPECT_EQ(AppThemes::displayName(AppTheme::grey), QStringLiteral("Grau"));

    // Turkish writes the capital of i with a dot.
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("tr"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(label->property("upper"), QStringLiteral("İSTANBUL"));
    EXPECT_EQ(label->property("text"), QStringLiteral("Grey"));
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

TEST(AppStorage, AViewsValueFollowsItsSettingBothWays)
{
    test::FoundationHarness harness({{QStringLiteral("appTheme"), QStringLiteral("blue")}});
    const auto storage = harness.create(R"(
        AppStorage { key: "appTheme"; defaultValue: "grey"; allowed: AppTheme.all })");
    ASSERT_TRUE(storage) << test::describe(harness.warnings).toStdString();
    QSignalSpy changed(storage.get(), SIGNAL(valueChanged()));
    EXPECT_EQ(storage->property("value"), QStringLiteral("blue"));

    const struct {
        std::optional<PropertyValue> stored;
        const char *value;
    } cases[] = {
        {PropertyValue(QStringLiteral("amber")), "amber"},
        // Nothing the picker offers reads as the default.
        {PropertyValue(QStringLiteral("teal")), "grey"},
        {PropertyValue(QStringLiteral("Green")), "grey"},
        {PropertyValue(qint64(3)), "grey"},
        {PropertyValue(QStringLiteral("green")), "green"},
        {std::nullopt, "grey"},
    };
    for (const auto &c : cases) {
        if (c.stored)
            harness.defaults.setValue(QStringLiteral("appTheme"), *c.stored);
        else
            harness.defaults.remove(QStringLiteral("appTheme"));
        EXPECT_EQ(storage->property("value"), QString::fromUtf8(c.value));
    }
    EXPECT_EQ(changed.count(), 4);

    EXPECT_TRUE(storage->setProperty("value", QStringLiteral("purple")));
    EXPECT_EQ(harness.defaults.stringValue(QStringLiteral("appTheme")), QStringLiteral("purple"));
    EXPECT_EQ(harness.foundation.palette().theme(), AppTheme::purple);
    EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
}

#include "scan/InstallConditions.h"
#include "platform/SystemPaths.h"
#include "support/FakeNetworkPath.h"
#include "support/FakePowerSource.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

using Wait = InstallConditions::Wait;
using D = PropertyValue::Dictionary;
using A = PropertyValue::Array;

PropertyValue battery(PropertyValue state, std::optional<PropertyValue> current, std::optional<PropertyValue> maximum)
{
    D description{{QStringLiteral("Type"), "InternalBattery"}, {QStringLiteral("Power Source State"), state}};
    if (current)
        description.insert(QStringLiteral("Current Capacity"), *current);
    if (maximum)
        description.insert(QStringLiteral("Max Capacity"), *maximum);
    return description;
}

PowerSource::Info listOf(A sources)
{
    return {PropertyValue(std::move(sources))};
}

TEST(InstallConditions, TheInternalBatteryIsLowOnBatteryPowerBelowAFifth)
{
    const PropertyValue onBattery("Battery Power");
    const PropertyValue onMains("AC Power");
    struct Case {
        const char *name;
        std::optional<PowerSource::Info> info;
        bool low;
    };
    const Case cases[] = {
        {"19 of 100", listOf({battery(onBattery, 19, 100)}), true},
        {"20 of 100 is a fifth", listOf({battery(onBattery, 20, 100)}), false},
        {"mains power", listOf({battery(onMains, 5, 100)}), false},
        {"maximum 0, current 0", listOf({battery(onBattery, 0, 0)}), true},
        {"maximum 0, current 1", listOf({battery(onBattery, 1, 0)}), false},
        {"maximum 1, current 0", listOf({battery(onBattery, 0, 1)}), true},
        {"no current capacity counts 100", listOf({battery(onBattery, std::nullopt, 100)}), false},
        {"a text current capacity counts 100", listOf({battery(onBattery, "5", 100)}), false},
        {"no maximum counts 100", listOf({battery(onBattery, 19, std::nullopt)}), true},
        {"a text maximum counts 100", listOf({battery(onBattery, 19, "40")}), true},
        {"a state of another kind is not battery power", listOf({battery(1, 5, 100)}), false},
        {"no state", listOf({D{{QStringLiteral("Type"), "InternalBattery"}, {QStringLiteral("Current Capacity"), 5}}}),
         false},
        {"the first internal battery decides", listOf({battery(onBattery, 50, 100), battery(onBattery, 5, 100)}),
         false},
        {"other kinds of source and of description are passed over",
         listOf({"not a description", 7, D{{QStringLiteral("Current Capacity"), 1}},
                 D{{QStringLiteral("Type"), "UPS"},
                   {QStringLiteral("Power Source State"), onBattery},
                   {QStringLiteral("Current Capacity"), 1}},
                 battery(onBattery, 10, 100)}),
         true},
        {"no internal battery", listOf({D{{QStringLiteral("Type"), "Mains"}}}), false},
        {"an empty list", listOf({}), false},
        {"a list that is no list", PowerSource::Info{PropertyValue(battery(onBattery, 1, 100))}, false},
        {"no list", PowerSource::Info{std::nullopt}, false},
        {"no information", std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(InstallConditions::isLowBattery(c.info), c.low) << c.name;

        FakeNetworkPath path;
        FakePowerSource power;
        power.info = c.info;
        InstallConditions conditions(path, power);
        conditions.readPower();
        EXPECT_EQ(conditions.wait(), c.low ? std::optional(Wait::power) : std::nullopt) << c.name;
    }
}

TEST(InstallConditions, ReadsTheBatteryOfThePowerSupplyFolder)
{
    struct Case {
        QByteArray status;
        QByteArray capacity;
        std::optional<Wait> wait;
    };
    const Case cases[] = {
        {"Discharging", "19", Wait::power},  {"Discharging", "20", std::nullopt}, {"Charging", "5", std::nullopt},
        {"Not charging", "5", std::nullopt}, {"Discharging", "", std::nullopt},
    };
    const QString supplies = systemRoot() + QStringLiteral("/sys/class/power_supply");
    auto write = [&](const QString &supply, const QString &name, const QByteArray &value) {
        QDir().mkpath(supplies + u'/' + supply);
        QFile file(supplies + u'/' + supply + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(value + '\n');
    };
    const auto power = PowerSource::system(SystemPaths(systemRoot()));
    FakeNetworkPath path;

    InstallConditions nothingThere(path, *power);
    nothingThere.readPower();
    EXPECT_EQ(nothingThere.wait(), std::nullopt);

    // A mouse's battery running low is not the machine's.
    write(QStringLiteral("hid-mouse"), QStringLiteral("type"), "Battery");
    write(QStringLiteral("hid-mouse"), QStringLiteral("scope"), "Device");
    write(QStringLiteral("hid-mouse"), QStringLiteral("status"), "Discharging");
    write(QStringLiteral("hid-mouse"), QStringLiteral("capacity"), "2");
    write(QStringLiteral("AC"), QStringLiteral("type"), "Mains");
    write(QStringLiteral("BAT0"), QStringLiteral("type"), "Battery");
    for (const Case &c : cases) {
        write(QStringLiteral("BAT0"), QStringLiteral("status"), c.status);
        write(QStringLiteral("BAT0"), QStringLiteral("capacity"), c.capacity);
        InstallConditions conditions(path, *power);
        conditions.readPower();
        EXPECT_EQ(conditions.wait(), c.wait) << c.status.constData() << " " << c.capacity.constData();
    }
}

TEST(InstallConditions, ALowBatteryOutranksTheNetwork)
{
    struct Case {
        bool constrained;
        bool expensive;
        bool low;
        std::optional<Wait> wait;
    };
    const Case cases[] = {
        {false, false, false, std::nullopt}, {true, false, false, Wait::network}, {false, true, false, Wait::network},
        {false, true, true, Wait::power},    {true, true, true, Wait::power},     {false, false, true, Wait::power},
    };
    for (const Case &c : cases) {
        FakeNetworkPath path;
        FakePowerSource power;
        power.info = FakePowerSource::battery(true, c.low ? 10 : 90);
        InstallConditions conditions(path, power);
        conditions.start();
        path.report({true, c.constrained, c.expensive});
        EXPECT_EQ(conditions.wait(), c.wait) << c.constrained << c.expensive << c.low;
    }
}

TEST(InstallConditions, EachReportThatChangesAFlagCallsOnChangeOnce)
{
    FakeNetworkPath path;
    FakePowerSource power;
    power.info = FakePowerSource::battery(false, 90);
    InstallConditions conditions(path, power);
    int changes = 0;
    conditions.setOnChange([&] { ++changes; });
    QSignalSpy constrained(&conditions, &InstallConditions::constrainedChanged);
    QSignalSpy expensive(&conditions, &InstallConditions::expensiveChanged);
    QSignalSpy lowBattery(&conditions, &InstallConditions::lowBatteryChanged);
    conditions.start();
    conditions.start();
    EXPECT_EQ(path.monitorsMade(), 1);
    EXPECT_EQ(power.notifyRequests, 1);
    EXPECT_EQ(changes, 0);

    path.report({true, false, false});
    EXPECT_EQ(changes, 0) << "neither flag changed";
    path.report({true, true, true});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(conditions.constrained());
    EXPECT_TRUE(conditions.expensive());
    EXPECT_EQ(constrained.count(), 1);
    EXPECT_EQ(expensive.count(), 1);
    path.report({false, true, true});
    EXPECT_EQ(changes, 1);
    path.report({true, false, true});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(expensive.count(), 1);

    // The system's change notice reads the power source again.
    power.change();
    EXPECT_EQ(changes, 2);
    power.info = FakePowerSource::battery(true, 10);
    power.change();
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(conditions.lowBattery());
    EXPECT_EQ(lowBattery.count(), 1);
    power.change();
    EXPECT_EQ(changes, 3);
}

TEST(InstallConditions, APowerSourceThatCannotBeFollowedIsReadOnceAtStart)
{
    FakeNetworkPath path;
    FakePowerSource power;
    power.follows = false;
    power.info = FakePowerSource::battery(true, 10);
    InstallConditions conditions(path, power);
    int changes = 0;
    conditions.setOnChange([&] { ++changes; });
    conditions.start();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(conditions.wait(), Wait::power);
    power.info = FakePowerSource::battery(false, 10);
    power.change();
    EXPECT_EQ(conditions.wait(), Wait::power);
}

} // namespace
} // namespace quillmoss::test

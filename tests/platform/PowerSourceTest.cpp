#include "platform/PowerSource.h"
#include "platform/SystemPaths.h"
#include "support/SessionBus.h"
#include "support/TestEnvironment.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

void writeSupply(const QString &name, const QMap<QString, QByteArray> &attributes)
{
    const QString folder = systemRoot() + QStringLiteral("/sys/class/power_supply/") + name;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        QFile file(folder + u'/' + it.key());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value() + '\n');
    }
}

TEST(SysfsPowerSource, DescribesEachSupplyAsTheSystemWould)
{
    const SystemPaths paths(systemRoot());
    EXPECT_FALSE(PowerSource::system(paths)->copyInfo().has_value()) << "no power_supply folder, no information";

    writeSupply(QStringLiteral("AC"), {{QStringLiteral("type"), "Mains"}, {QStringLiteral("online"), "0"}});
    writeSupply(QStringLiteral("BAT0"), {{QStringLiteral("type"), "Battery"},
                                         {QStringLiteral("status"), "Discharging"},
                                         {QStringLiteral("capacity"), "19"}});
    writeSupply(QStringLiteral("BAT1"), {{QStringLiteral("type"), "Battery"},
                                         {QStringLiteral("scope"), "System"},
                                         {QStringLiteral("status"), "Charging"},
                                         {QStringLiteral("capacity"), "full"}});
    writeSupply(QStringLiteral("hid-mouse"), {{QStringLiteral("type"), "Battery"},
                                              {QStringLiteral("scope"), "Device"},
                                              {QStringLiteral("status"), "Discharging"},
                                              {QStringLiteral("capacity"), "3"}});
    writeSupply(QStringLiteral("odd"), {});

    const auto info = PowerSource::system(paths)->copyInfo();
    ASSERT_TRUE(info && info->list);
    using D = PropertyValue::Dictionary;
    const PropertyValue::Array expected{
        D{{QStringLiteral("Name"), "AC"}, {QStringLiteral("Type"), "Mains"}},
        D{{QStringLiteral("Name"), "BAT0"},
          {QStringLiteral("Type"), "InternalBattery"},
          {QStringLiteral("Power Source State"), "Battery Power"},
          {QStringLiteral("Current Capacity"), 19},
          {QStringLiteral("Max Capacity"), 100}},
        // An unreadable capacity is left out for the reader's default.
        D{{QStringLiteral("Name"), "BAT1"},
          {QStringLiteral("Type"), "InternalBattery"},
          {QStringLiteral("Power Source State"), "AC Power"},
          {QStringLiteral("Max Capacity"), 100}},
        D{{QStringLiteral("Name"), "hid-mouse"}, {QStringLiteral("Type"), "Battery"}},
        D{{QStringLiteral("Name"), "odd"}},
    };
    EXPECT_EQ(*info->list, PropertyValue(expected));
}

TEST(SysfsPowerSource, FollowsChangesOnlyWhileTheServiceIsThere)
{
    const SystemPaths paths(systemRoot());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    const QString service = uniqueBusName(QStringLiteral("org.quillmoss.test.UPower"));

    EXPECT_FALSE(PowerSource::system(paths, QDBusConnection::sessionBus(), service)->notifyOnChange([] {}));

    SessionBusConnection daemon;
    ASSERT_TRUE(daemon.bus().registerService(service));
    const auto source = PowerSource::system(paths, QDBusConnection::sessionBus(), service);
    int changes = 0;
    ASSERT_TRUE(source->notifyOnChange([&] { ++changes; }));

    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.freedesktop.UPower.Device") << QVariantMap{{QStringLiteral("Percentage"), 18.0}}
            << QStringList();
    ASSERT_TRUE(daemon.bus().send(changed));
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
}

} // namespace
} // namespace quillmoss::test

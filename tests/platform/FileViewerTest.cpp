#include "platform/FileViewer.h"

#include "support/SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

// The file manager's side of the conversation, remembering what it was asked to show.
class FileManagerStandIn final : public QDBusVirtualObject
{
public:
    QList<QStringList> shown;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1")
            || message.member() != QLatin1String("ShowItems") || message.arguments().isEmpty())
            return false;
        shown.append(message.arguments().constFirst().toStringList());
        return connection.send(message.createReply());
    }
};

// A session bus of the test's own, so the stand-in can take the file manager's well-known name
// without meeting a real one.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    bool isRunning() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString &name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

TEST(FileViewer, AsksTheFileManagerToShowTheFileByItsUri)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    QDBusConnection managerSide = bus.connect(QStringLiteral("file-manager"));
    FileManagerStandIn manager;
    ASSERT_TRUE(managerSide.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(managerSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    const auto viewer = FileViewer::fileManager(bus.connect(QStringLiteral("program")));
    viewer->reveal(QStringLiteral("/home/anna/Quillmoss apps 2025-03-14.quillmoss"));
    ASSERT_TRUE(waitUntil([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown,
              QList<QStringList>{{QStringLiteral("file:///home/anna/Quillmoss%20apps%202025-03-14.quillmoss")}});
}

TEST(FileViewer, AMissingFileManagerChangesNothing)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    const auto viewer = FileViewer::fileManager(bus.connect(QStringLiteral("program")));
    viewer->reveal(QStringLiteral("/tmp/x.quillmoss"));
    // The refusal arrives and is only noted.
    QDBusConnection probe = bus.connect(QStringLiteral("probe"));
    EXPECT_TRUE(waitUntil([&] { return probe.isConnected(); }));
    EXPECT_FALSE(probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")).value());
}

} // namespace
} // namespace quillmoss::test

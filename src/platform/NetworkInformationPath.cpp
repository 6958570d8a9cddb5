#include "platform/NetworkPath.h"

#include "platform/PlatformLog.h"
#include "platform/RouteTable.h"

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace quillmoss {

namespace {

const QString kernelRouteTable = QStringLiteral("/proc/net/route");

NetworkPath::Report currentReport(const QNetworkInformation &information)
{
    NetworkPath::Report report;
    switch (information.reachability()) {
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Site:
        report.satisfied = true;
        break;
    case QNetworkInformation::Reachability::Unknown:
        // A backend that cannot tell yet: the route table can.
        report.satisfied = readDefaultRoute(kernelRouteTable);
        break;
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        break;
    }
    report.expensive = information.supports(QNetworkInformation::Feature::Metered) && information.isMetered();
    return report;
}

class InformationMonitor final : public QObject, public NetworkPath::Monitor
{
public:
    InformationMonitor(QNetworkInformation *information, NetworkPath::Handler handler)
        : m_information(information)
        , m_handler(std::move(handler))
    {
        connect(information, &QNetworkInformation::reachabilityChanged, this, &InformationMonitor::report);
        connect(information, &QNetworkInformation::isMeteredChanged, this, &InformationMonitor::report);
        QTimer::singleShot(0, this, &InformationMonitor::report);
    }

private:
    void report()
    {
        if (m_information)
            m_handler(currentReport(*m_information));
    }

    QPointer<QNetworkInformation> m_information;
    NetworkPath::Handler m_handler;
};

class InformationPath final : public NetworkPath
{
public:
    explicit InformationPath(QNetworkInformation *information)
        : m_information(information)
    {}

    std::unique_ptr<Monitor> monitor(Handler handler) override
    {
        return std::make_unique<InformationMonitor>(m_information, std::move(handler));
    }

private:
    QNetworkInformation *m_information;
};

} // namespace

std::unique_ptr<NetworkPath> NetworkPath::system(Clock &clock)
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return std::make_unique<InformationPath>(QNetworkInformation::instance());
    qCInfo(lcPlatform) << "No network information backend; following the route table";
    return routeTable(clock, kernelRouteTable);
}

} // namespace quillmoss

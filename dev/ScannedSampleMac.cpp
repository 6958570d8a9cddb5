#include "ScannedSampleMac.h"

#include "InspectSample.h"

#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"

#include <qcoro/qcorotask.h>

using namespace quillmoss;

ScannedSampleMac::ScannedSampleMac()
    : m_sample(prepareSampleMac(m_folder, m_feeds))
{
    if (!m_sample)
        return;
    Platform platform = Platform::createDefault(SystemPaths(m_sample->systemRoot));
    platform.network = NetworkPath::routeTable(platform.clock, m_folder.path() + QStringLiteral("/route"));
    m_wiring = std::make_unique<AppWiring>(AppWiring::Setup{.home = m_sample->home,
                                                            .services = sampleServices(m_feeds),
                                                            .notifications = &m_notifications},
                                           std::move(platform));
    QCoro::waitFor(m_wiring->model().scan(true, false, false));
}

ScannedSampleMac::~ScannedSampleMac() = default;

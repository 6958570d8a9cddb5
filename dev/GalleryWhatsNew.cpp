#include "GalleryWhatsNew.h"

#include "InspectSample.h"

#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "support/RecordingNotificationCenter.h"

#include <qcoro/qcorotask.h>

using namespace quillmoss;

GalleryWhatsNew::GalleryWhatsNew()
{
    const auto sample = prepareSampleMac(m_folder, m_feeds);
    if (!sample)
        return;
    static test::RecordingNotificationCenter notifications;
    Platform platform = Platform::createDefault(SystemPaths(sample->systemRoot));
    platform.network = NetworkPath::routeTable(platform.clock, m_folder.path() + QStringLiteral("/route"));
    m_wiring = std::make_unique<AppWiring>(
        AppWiring::Setup{.home = sample->home, .services = sampleServices(m_feeds), .notifications = &notifications},
        std::move(platform));
    QuillmossModel &model = m_wiring->model();
    QCoro::waitFor(model.scan(true, false, false));
    m_presenter = std::make_unique<WhatsNewPresenter>(
        WhatsNewPresenter::Stores{.model = model, .defaults = *m_wiring->platform().defaults});
    m_presenter->appear();
}

GalleryWhatsNew::~GalleryWhatsNew() = default;

#include "ScannedSampleMac.h"

#include "GalleryClock.h"
#include "InspectSample.h"

#include "app/InstallerKit.h"
#include "backups/AppDataBackups.h"
#include "backups/RollbackStore.h"
#include "download/SparkleInstallRunningApps.h"
#include "model/QuillmossModel.h"
#include "platform/AppLocator.h"
#include "platform/LauncherBadge.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"

#include <qcoro/qcorotask.h>

using namespace quillmoss;

namespace {

// The gallery must not touch the desktop's launcher entry.
class SilentBadge final : public LauncherBadge
{
public:
    void show(const Entry &) override {}
};

} // namespace

ScannedSampleMac::ScannedSampleMac()
    : m_sample(prepareSampleMac(m_folder, m_feeds))
{
    if (!m_sample)
        return;
    Platform platform = Platform::createDefault(SystemPaths(m_sample->systemRoot), GalleryClock::shared());
    platform.network = NetworkPath::routeTable(platform.clock, m_folder.path() + QStringLiteral("/route"));
    applySampleLanguage(*platform.defaults);
    m_wiring = std::make_unique<AppWiring>(AppWiring::Setup{.home = m_sample->home,
                                                            .services = sampleServices(m_feeds),
                                                            .notifications = &m_notifications},
                                           std::move(platform));
    QCoro::waitFor(m_wiring->model().scan(true, false, false));
}

ScannedSampleMac::~ScannedSampleMac() = default;

std::unique_ptr<MainWindowContext> ScannedSampleMac::makeWindowContext(ShortcutCenter &shortcuts, NotificationHub &hub)
{
    AppWiring &wiring = *m_wiring;
    if (!m_shell) {
        m_badge = std::make_unique<SilentBadge>();
        m_dockTile = std::make_unique<DockTile>(*m_badge);
        m_shell = std::make_unique<AppShellActions>(*wiring.platform().defaults, PropertyValue::Dictionary{}, [] {});
    }
    return std::make_unique<MainWindowContext>(
        MainWindowContext::Parts{.window = {.model = wiring.model(),
                                            .queue = wiring.queue(),
                                            .tools = wiring.tools(),
                                            .move = wiring.move(),
                                            .history = wiring.history(),
                                            .defaults = *wiring.platform().defaults,
                                            .shortcuts = shortcuts,
                                            .clock = wiring.platform().clock,
                                            .notices = hub,
                                            .shell = *m_shell,
                                            .dockTile = *m_dockTile,
                                            .progress = DataProgress::shared(),
                                            .backupState = BackupState::shared(),
                                            .rollback = &wiring.rollback(),
                                            .system = &wiring.platform().facts,
                                            .foundation = &wiring.foundation()}});
}

void ScannedSampleMac::listRecords(const QList<AppRecord> &records)
{
    QuillmossModel::RecordMap byID;
    for (const AppRecord &record : records)
        byID.insert(record.id(), record);
    QuillmossModel &model = m_wiring->model();
    model.setRecordsByID(byID);
    model.setRecords(records);
}

void ScannedSampleMac::markSecurityFix()
{
    QList<AppRecord> records = m_wiring->model().records();
    for (AppRecord &record : records) {
        if (!record.update)
            continue;
        record.update->isSecurityFix = true;
        record.update->releaseNotesHTML =
            QStringLiteral("\nCloses a flaw that let a crafted document run code when opened.\nAlso faster sync.");
        break;
    }
    listRecords(records);
}

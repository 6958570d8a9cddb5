#include "GalleryWindow.h"

#include "InspectSample.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/LauncherBadge.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "support/RecordingNotificationCenter.h"

#include <QUuid>
#include <qcoro/qcorotask.h>

using namespace quillmoss;

namespace {

// The gallery must not touch the desktop's launcher entry.
class SilentBadge final : public LauncherBadge
{
public:
    void show(const Entry &) override {}
};

test::RecordingNotificationCenter &notifications()
{
    static test::RecordingNotificationCenter center;
    return center;
}

} // namespace

GalleryWindow::GalleryWindow()
{
    const auto sample = prepareSampleMac(m_folder, m_feeds);
    if (!sample)
        return;
    Platform platform = Platform::createDefault(SystemPaths(sample->systemRoot));
    platform.network = NetworkPath::routeTable(platform.clock, m_folder.path() + QStringLiteral("/route"));
    m_wiring = std::make_unique<AppWiring>(
        AppWiring::Setup{.home = sample->home, .services = sampleServices(m_feeds), .notifications = &notifications()},
        std::move(platform));
    QuillmossModel &model = m_wiring->model();
    QCoro::waitFor(model.scan(true, false, false));
    showEverythingAbovePage();
    m_shortcuts = std::make_unique<ShortcutCenter>(*m_wiring->platform().defaults, m_wiring->platform().clock);
    m_host = std::make_unique<SheetHost>(SheetHost::Stores{.model = model,
                                                           .queue = m_wiring->queue(),
                                                           .shortcuts = *m_shortcuts,
                                                           .tools = m_wiring->tools(),
                                                           .move = m_wiring->move(),
                                                           .history = m_wiring->history(),
                                                           .defaults = *m_wiring->platform().defaults,
                                                           .clock = m_wiring->platform().clock,
                                                           .hub = m_hub,
                                                           .ownInfo = {},
                                                           .reduceMotion = [] { return true; },
                                                           .openSettings = [] {}},
                                         std::make_unique<SilentBadge>());
}

GalleryWindow::~GalleryWindow() = default;

// The sharing card asks after five good updates and a week of use; the import offer brings
// over three ignores and two skips.
void GalleryWindow::showEverythingAbovePage()
{
    QuillmossModel &model = m_wiring->model();
    UserDefaults &defaults = *m_wiring->platform().defaults;
    defaults.setDate(QStringLiteral("firstUseDate"), m_wiring->platform().clock.now().addDays(-8));
    QList<HistoryEntry> updates;
    for (int i = 0; i < 5; ++i) {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(m_wiring->platform().clock.now());
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        updates.append(entry);
    }
    m_wiring->history().setEntries(updates);
    model.setPermissionRecoveryRequested(true);
    model.setMacUpdaterOffer(MacUpdaterImport::Plan{
        {QStringLiteral("com.example.a"), QStringLiteral("com.example.b"), QStringLiteral("com.example.c")},
        {{QStringLiteral("com.example.d"), QStringLiteral("2.0")},
         {QStringLiteral("com.example.e"), QStringLiteral("3.1")}}});
    const QList<AppRecord> records = model.records();
    const AppRecord rolled = records.isEmpty() ? AppRecord() : records.first();
    model.setRollbackJob(RollbackJob{rolled.id(), model.displayName(rolled.app)});
}

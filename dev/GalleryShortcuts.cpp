#include "GalleryShortcuts.h"

#include "InspectSample.h"

#include "model/QuillmossModel.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "support/RecordingNotificationCenter.h"
#include "ui/window/ShortcutRowPresenter.h"

#include <qcoro/qcorotask.h>

using namespace quillmoss;

namespace {

test::RecordingNotificationCenter &notifications()
{
    static test::RecordingNotificationCenter center;
    return center;
}

const ShortcutAction allActions[] = {
    ShortcutAction::toggleAppearance,
    ShortcutAction::checkUpdates,
    ShortcutAction::refreshInventory,
    ShortcutAction::updateSelected,
    ShortcutAction::showApps,
    ShortcutAction::showUpdates,
    ShortcutAction::showIgnored,
    ShortcutAction::showTools,
    ShortcutAction::showHistory,
    ShortcutAction::showBackups,
    ShortcutAction::openSettings,
    ShortcutAction::focusSearch,
    ShortcutAction::openSelectedDetails,
    ShortcutAction::toggleSelectedIgnored,
    ShortcutAction::selectAllUpdates,
    ShortcutAction::clearSelection,
};

} // namespace

GalleryShortcuts::GalleryShortcuts()
{
    const auto sample = prepareSampleMac(m_folder, m_feeds);
    if (!sample)
        return;
    Platform platform = Platform::createDefault(SystemPaths(sample->systemRoot));
    platform.network = NetworkPath::routeTable(platform.clock, m_folder.path() + QStringLiteral("/route"));
    m_wiring = std::make_unique<AppWiring>(
        AppWiring::Setup{.home = sample->home, .services = sampleServices(m_feeds), .notifications = &notifications()},
        std::move(platform));
    QCoro::waitFor(m_wiring->model().scan(true, false, false));
    m_shortcuts = std::make_unique<ShortcutCenter>(*m_wiring->platform().defaults, m_wiring->platform().clock);
    makeRows();
    askQuestions();
}

GalleryShortcuts::~GalleryShortcuts() = default;

void GalleryShortcuts::makeRows()
{
    for (const ShortcutAction action : allActions) {
        auto *row = new ShortcutRowPresenter(action, *m_shortcuts, m_beep, this);
        m_rows.append(QVariant::fromValue<QObject *>(row));
        if (action == ShortcutAction::refreshInventory)
            row->commit(defaultBinding(ShortcutAction::checkUpdates));
        if (action == ShortcutAction::showBackups)
            row->commit(
                {QStringLiteral("b"), ShortcutModifiers{ShortcutModifiers::command | ShortcutModifiers::option}});
        if (action == ShortcutAction::selectAllUpdates)
            row->setRecording(true);
    }
    m_toast = m_shortcuts->toastMessage();
}

// Three open apps to quit, and the first of them again as a copy to take over.
void GalleryShortcuts::askQuestions()
{
    QuillmossModel &model = m_wiring->model();
    const QList<AppRecord> records = model.records();
    model.setQuitQuestion(records.mid(0, 3));
    if (!records.isEmpty())
        model.setTakeOverQuestion(records.first());
    m_questions = new QuestionPresenter(model, m_wiring->queue(), this);
}

void GalleryShortcuts::showToast()
{
    m_shortcuts->showToast(m_toast);
}

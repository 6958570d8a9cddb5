#include "GalleryDetail.h"

#include "SampleHistory.h"
#include "app/AppWiring.h"
#include "app/InstallerKit.h"
#include "backups/AppDataBackups.h"
#include "backups/RollbackStore.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "queue/UpdateQueue.h"

#include <QTextStream>

using namespace quillmoss;

namespace {

// An update with release notes to show, or an app with nothing offered that has history.
std::optional<AppRecord> pick(const QuillmossModel &model, const HistoryStore &history, bool current)
{
    for (const AppRecord &record : model.records()) {
        if (record.app.isSetappManaged())
            continue;
        if (current && !record.update && !history.entriesForItem(record.id()).isEmpty())
            return record;
        if (!current && record.update) {
            // The sample feeds carry no notes; the sheet is drawn to show how they read.
            AppRecord shown = record;
            if (!shown.update->releaseNotesHTML)
                shown.update->releaseNotesHTML = QStringLiteral(
                    "<h2>What’s new</h2><ul><li>Sync resumes where it stopped.</li><li>Faster search in large "
                    "libraries.</li></ul>");
            return shown;
        }
    }
    return std::nullopt;
}

} // namespace

GalleryDetail::GalleryDetail(bool current)
{
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    HistoryStore &history = wiring.history();
    history.setEntries(
        sampleHistory(wiring.platform().clock.now(), m_mac.sample().systemRoot + QStringLiteral("/Applications")));
    const std::optional<AppRecord> record = pick(wiring.model(), history, current);
    if (!record) {
        QTextStream(stderr) << "quillmoss-inspect: the sample Mac has no app for the detail sheet\n";
        return;
    }
    AppDataBackups *backups = &wiring.installer().dataBackups();
    RollbackStore *store = &wiring.installer().store();
    m_presenter = std::make_unique<DetailPresenter>(
        *record, DetailPresenter::Services{
                     .model = wiring.model(),
                     .history = history,
                     .clock = wiring.platform().clock,
                     .autoUpdateNote =
                         [queue = &wiring.queue()](const AppRecord &shown) { return queue->autoUpdateNote(shown); },
                     .dataLocations = [backups](const QString &path,
                                                const QString &id) { return backups->dataLocations(path, id); },
                     .backupsRoot = [store] { return store->availableBackupsRoot().value_or(store->backupsRoot()); }});
    m_presenter->setShowsDetails(current);
}

GalleryDetail::~GalleryDetail() = default;

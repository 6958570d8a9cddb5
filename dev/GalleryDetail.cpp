/*
 * Prepares the detail sheet of one app from the sample Mac, with the block of backup actions when
 * asked for. The constructor fills the history, picks a fitting record, builds the detail
 * presenter and then, unless actions is none, lets makeActions add the second presenter on top of
 * it. The actions run on canned operations, so no backup or rollback is really carried out.
 * Progress is the exception to the sheet's own state: it lives in a shared object that other
 * sheets see too, so each sheet with actions sets or clears its app's entry.
 */
#include "GalleryDetail.h"

#include "GalleryNotes.h"
#include "SampleHistory.h"
#include "app/AppWiring.h"
#include "app/InstallerKit.h"
#include "backups/AppDataBackups.h"
#include "backups/RollbackStore.h"
#include "backups/StorePath.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "queue/UpdateQueue.h"

#include "backups/DataProgress.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace quillmoss;

namespace {

// An update with release notes to show, or an app with nothing offered that has history.
std::optional<AppRecord> pick(const QuillmossModel &model, const HistoryStore &history, bool current)
{
    // The first match in the model's order wins, and apps managed by Setapp are passed over in
    // both modes.
    for (const AppRecord &record : model.records()) {
        if (record.app.isSetappManaged())
            continue;
        if (current && !record.update && !history.entriesForItem(record.id()).isEmpty())
            return record;
        if (!current && record.update) {
            // The sample feeds carry no notes; the sheet is drawn to show how they read.
            AppRecord shown = record;
            // Filled in on the copy, so the model's record keeps its missing notes. Notes that a
            // feed did bring are left alone.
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

GalleryDetail::GalleryDetail(bool current, Actions actions)
{
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    HistoryStore &history = wiring.history();
    // Has to come before pick, which for a current app accepts only a record with history entries.
    history.setEntries(
        sampleHistory(wiring.platform().clock.now(), m_mac.sample().systemRoot + QStringLiteral("/Applications")));
    // Without a match the sheet has no presenter, and the reason goes to stderr.
    const std::optional<AppRecord> record = pick(wiring.model(), history, current);
    if (!record) {
        QTextStream(stderr) << "quillmoss-inspect: the sample Mac has no app for the detail sheet\n";
        return;
    }
    // Plain pointers into the wiring, captured by the presenter's callbacks below; they hold as
    // long as m_mac does.
    AppDataBackups *backups = &wiring.installer().dataBackups();
    RollbackStore *store = &wiring.installer().store();
    // The lower block links to the Backups page only for an app the store holds something of.
    if (actions != Actions::none) {
        // An empty folder is enough to count as something held. If no path can be formed from the
        // id, none is made.
        if (const std::optional<QString> folder = StorePath::of(store->backupsRoot(), {record->id()}))
            QDir().mkpath(*folder);
    }
    m_presenter = std::make_unique<DetailPresenter>(
        *record, DetailPresenter::Services{
                     .model = wiring.model(),
                     .history = history,
                     .clock = wiring.platform().clock,
                     .progress = DataProgress::shared(),
                     .backupState = BackupState::shared(),
                     .autoUpdateNote =
                         [queue = &wiring.queue()](const AppRecord &shown) { return queue->autoUpdateNote(shown); },
                     .dataLocations =
                         [backups, actions, data = m_data.path()](const QString &path, const QString &id) {
                             // The lower block's states need a data folder to show the data section.
                             return actions == Actions::none ? backups->dataLocations(path, id) : QStringList{data};
                         },
                     .backupsRoot = [store] { return store->availableBackupsRoot().value_or(store->backupsRoot()); }});
    waitForReleaseNotes({*record});
    m_presenter->setShowsDetails(current);
    // Last, because the actions presenter is built over m_presenter and reads its record.
    if (actions != Actions::none)
        makeActions(actions);
}

void GalleryDetail::makeActions(Actions actions)
{
    QFile file(m_data.path() + QStringLiteral("/Preferences.plist"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(12000, 'x'));
    const AppRecord &record = m_presenter->record();
    QuillmossModel &model = m_mac.wiring().model();
    const QString name = model.displayName(record.app);
    // Fixed answers in place of real work: a kept copy of 1.2 GB that takes up 300 MB on disk,
    // data that counts as backed up, and an archive path that is only text. A request to back up
    // now is answered with a message to quit the app, and nothing is copied.
    DetailActionsPresenter::Operations operations{
        .loadRollbackDataSummary = [](QString) -> QCoro::Task<std::optional<DataBackup::Summary>> {
            DataBackup::Summary kept;
            kept.logicalBytes = 1'200'000'000;
            kept.realBytes = 300'000'000;
            co_return kept;
        },
        .isDataBackedUp = [](const QString &) { return true; },
        .backUpDataNow = [name](const AppRecord &) -> std::optional<QString> {
            return QCoreApplication::translate("Quillmoss", "Quit %1 to back up its data.").arg(name);
        },
        .rollbackArchive = [](const QString &) -> std::optional<QString> {
            return QStringLiteral("/Backups/0.9.5 (80).zip");
        },
        .home = QDir::homePath()};
    m_actions = std::make_unique<DetailActionsPresenter>(*m_presenter, std::move(operations));
    if (actions == Actions::busy) {
        // 60 of 150 million bytes, so the download stands at 40 %.
        model.setJobs({UpdateJob{.id = record.id(),
                                 .appName = name,
                                 .totalBytes = 150'000'000,
                                 .receivedBytes = 60'000'000,
                                 .state = LoaderCellState::downloading}});
        // The entry is begun before it is given figures; 1.2 of 3 GB puts the backup at 40 % as
        // well.
        DataProgress::shared().begin(record.id(), DataProgress::Kind::backingUp);
        DataProgress::shared().update(record.id(), 1'200'000'000, 3'000'000'000);
        m_actions->backUpNow();
    } else {
        // The progress is shared by every sheet; an earlier sheet's backup is not this one's.
        DataProgress::shared().clear(record.id());
        m_actions->prepareRollback();
    }
}

GalleryDetail::~GalleryDetail() = default;

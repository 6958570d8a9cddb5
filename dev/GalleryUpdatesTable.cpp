/*
 * Shows the table of updates with its rows in different states, without running any update. The
 * constructor builds the table, writes jobs, failures, fallbacks, history and selection straight
 * into the sample's stores, and then gives the table its note and rows from the same model. The
 * selection lives in m_selection, and the table reaches it through the port's two callbacks.
 */
#include "GalleryUpdatesTable.h"

#include "backups/DataProgress.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/RuledTablePresenter.h"

#include <QUuid>

using namespace quillmoss;

GalleryUpdatesTable::GalleryUpdatesTable(Foundation &foundation)
    : m_port([this] { return m_selection; },
             [this](const QSet<QString> &ids) {
                 // Stored before the signal, so that listeners read the new set.
                 m_selection = ids;
                 Q_EMIT m_port.changed();
             })
{
    if (!m_mac.isReady())
        return;
    QuillmossModel &model = m_mac.wiring().model();
    m_table = std::make_unique<RuledTablePresenter>(
        RuledTablePresenter::Collaborators{model, m_mac.wiring().queue(), m_port, *m_mac.wiring().platform().defaults,
                                           foundation.labelWidths(), foundation.translator(), DataProgress::shared()});
    // The scene comes before the note and the rows, so that both are read from the finished model;
    // appeared() follows once the rows are in.
    setTheScene();
    m_table->setStoreNote(model.hasAppStoreOnlyUpdates());
    m_table->setRecords(model.pendingUpdates());
    m_table->appeared();
}

GalleryUpdatesTable::~GalleryUpdatesTable() = default;

QObject *GalleryUpdatesTable::presenter()
{
    return m_table.get();
}

// The first pending update downloads, the second failed, the third fell back to the App Store;
// the fourth is ticked.
void GalleryUpdatesTable::setTheScene()
{
    QuillmossModel &model = m_mac.wiring().model();
    // Taken once, before the edits below, so the positions keep meaning the same apps throughout.
    const QList<AppRecord> pending = model.pendingUpdates();
    // Gives an empty id when the sample has fewer pending updates than the scene asks for.
    const auto idAt = [&](qsizetype i) { return i < pending.size() ? pending.at(i).id() : QString(); };
    if (!pending.isEmpty()) {
        const AppRecord &first = pending.first();
        // The job is tied to its row by the record's id; 4,000,000 of 10,000,000 bytes makes the
        // 40 %.
        model.setJobs({UpdateJob{.id = first.id(),
                                 .appName = model.displayName(first.app),
                                 .totalBytes = 10'000'000,
                                 .receivedBytes = 4'000'000,
                                 .state = LoaderCellState::downloading}});
    }
    const QString failed = idAt(1);
    model.editFailed([&](FailedReleases &releases) { releases.entries.insert(failed, FailedReleases::Entry{}); });
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = HistoryEntry::Kind::app;
    // The same id as in the failed releases links this message to the second row.
    entry.itemID = failed;
    entry.name = failed;
    entry.date = Timestamp::fromDateTime(m_mac.wiring().platform().clock.now());
    entry.outcome = {HistoryEntry::Outcome::Failed{QStringLiteral("The download ended early. Try again later.")}};
    // Replaces the whole history, leaving this entry alone in it.
    m_mac.wiring().history().setEntries({entry});
    const QString fellBack = idAt(2);
    model.editFailed([&](FailedReleases &releases) { releases.entries.insert(fellBack, FailedReleases::Entry{}); });
    // The third id is in the failed releases as well; this extra entry is what sets it apart from
    // the second row.
    model.editStoreFallbacks([&](StoreFallbacks &fallbacks) { fallbacks.entries.insert(fellBack, QString()); });
    // Set directly, without the port's signal; the constructor hands over the rows afterwards.
    if (const QString ticked = idAt(3); !ticked.isEmpty())
        m_selection = {ticked};
}

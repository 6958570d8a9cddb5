/*
 * Prepares three separate sample Macs, since one model can be in just one state at a time, and
 * puts a page presenter over each. The first gets a security fix, history, an error and a notice,
 * and also feeds the toast and the table; the second has its updates cleared; the third is put
 * into its first scan. The table and the port share m_selection, which the port reads and writes
 * through two callbacks. All presenters are built in the constructor, after the model behind them
 * has been set up.
 */
#include "GalleryUpdates.h"

#include "backups/DataProgress.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "records/AppLanguage.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/RuledTablePresenter.h"

#include <QUuid>

using namespace quillmoss;

GalleryUpdates::GalleryUpdates(Foundation &foundation)
    : m_port([this] { return m_selection; },
             [this](const SelectionPort::IdSet &ids) {
                 // The new set is stored before the signal goes out, so a listener that asks the
                 // port at once reads the new selection.
                 m_selection = ids;
                 Q_EMIT m_port.changed();
             })
{
    // One sample that is not ready is enough to leave all getters null, so the sheets are never
    // half filled.
    if (!m_mac.isReady() || !m_quiet.isReady() || !m_scanning.isReady())
        return;
    m_mac.markSecurityFix();
    recordRecentUpdates(m_mac);
    showMessages();
    AppWiring &wiring = m_mac.wiring();
    m_page = pageOver(m_mac);
    m_toast = std::make_unique<CompletionToastPresenter>(wiring.model());
    m_table = std::make_unique<RuledTablePresenter>(
        RuledTablePresenter::Collaborators{wiring.model(), wiring.queue(), m_port, *wiring.platform().defaults,
                                           foundation.labelWidths(), foundation.translator(), DataProgress::shared()});
    // The rows and the store note come from the page, not the model, so m_page must exist by now.
    m_table->setRecords(m_page->tableRecords());
    m_table->setStoreNote(m_page->storeNote());

    recordRecentUpdates(m_quiet);
    installEverything();
    m_quietPage = pageOver(m_quiet);

    QuillmossModel &scanning = m_scanning.wiring().model();
    // The sample's own scan is already over; phase and progress are set by hand and stay as they
    // are for the picture.
    scanning.setPhase(QuillmossModel::Phase::firstScan);
    scanning.setScanProgress({12, 24});
    m_scanningPage = pageOver(m_scanning);
}

std::unique_ptr<UpdatesPagePresenter> GalleryUpdates::pageOver(ScannedSampleMac &mac)
{
    AppWiring &wiring = mac.wiring();
    // Reduced motion is reported as on, whatever the system setting says.
    return std::make_unique<UpdatesPagePresenter>(
        UpdatesPagePresenter::Collaborators{.model = wiring.model(),
                                            .queue = wiring.queue(),
                                            .history = wiring.history(),
                                            .clock = wiring.platform().clock,
                                            .reduceMotion = [] { return true; }});
}

// Every offered update installed: nothing is left waiting.
void GalleryUpdates::installEverything()
{
    // A copy is edited, so the model changes only when listRecords() takes the list back.
    QList<AppRecord> records = m_quiet.wiring().model().records();
    for (AppRecord &record : records)
        record.update.reset();
    m_quiet.listRecords(records);
}

GalleryUpdates::~GalleryUpdates() = default;

// Five apps updated this week, one of them twice, and one whose bundle is gone.
void GalleryUpdates::recordRecentUpdates(ScannedSampleMac &mac)
{
    const QList<AppRecord> records = mac.wiring().model().records();
    const QDateTime now = mac.wiring().platform().clock.now();
    // The first column is an index into the records, with -1 for the app that is gone. Index 0
    // comes twice and its versions join up: 1.4.1 to 1.4.2 fifty hours ago, then 1.4.2 to 1.4.3
    // one hour ago. The oldest entry, at 100 hours, is a little over four days back and so within
    // the week.
    const struct {
        qsizetype record;
        double hoursAgo;
        const char *from;
        const char *to;
    } updates[] = {{0, 1, "1.4.2", "1.4.3"},  {1, 20, "2.0", "2.1"},   {2, 30, "10.9.1", "11.0"},
                   {0, 50, "1.4.1", "1.4.2"}, {3, 75, "5.2", "5.2.1"}, {-1, 100, "0.9", "1.0 (204)"}};
    QList<HistoryEntry> entries;
    for (const auto &update : updates) {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        // Hours become negative seconds: 20 hours ago is -72000.
        entry.date = Timestamp::fromDateTime(now.addSecs(qint64(-update.hoursAgo * 3600)));
        entry.kind = HistoryEntry::Kind::app;
        // An index past the end of a short record list also takes the branch for the removed app,
        // so records is never read out of range.
        if (update.record >= 0 && update.record < records.size()) {
            const AppRecord &record = records[update.record];
            entry.itemID = record.id();
            entry.name = mac.wiring().model().displayName(record.app);
            entry.appPath = record.app.path;
        } else {
            // No appPath is set here, as there is no bundle to point to.
            entry.itemID = QStringLiteral("com.example.removed");
            entry.name = QStringLiteral("Removed Helper");
        }
        entry.from = QString::fromLatin1(update.from);
        entry.to = QString::fromLatin1(update.to);
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        entries.append(entry);
    }
    mac.wiring().history().setEntries(entries);
}

void GalleryUpdates::showMessages()
{
    QuillmossModel &model = m_mac.wiring().model();
    // The text contains markup around the cask name, so the picture shows how the page treats it.
    model.setLastError(QStringLiteral("Homebrew could not update 2 apps: the cask <b>postgres-app</b> needs a "
                                      "password. Run the command in Terminal to finish."));
    model.setLastTerminalCommand(QStringLiteral("brew upgrade --cask postgres-app"));
    QList<QUrl> icons;
    // first() requires a count no larger than the list, hence the minimum.
    for (const AppRecord &record : model.records().first(std::min<qsizetype>(4, model.records().size())))
        icons.append(record.app.path);
    // The undo is a coroutine that returns at once, so pressing it restores nothing; no app was
    // ignored to begin with.
    model.showCompletionNotice(localizedInAppLanguage("Ignored %1 apps.").arg(4), icons,
                               []() -> QCoro::Task<void> { co_return; });
}

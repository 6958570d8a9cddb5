#include "GalleryUpdates.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"

#include <QUuid>

using namespace quillmoss;

GalleryUpdates::GalleryUpdates()
{
    if (!m_mac.isReady())
        return;
    markSecurityFix();
    recordRecentUpdates();
    showMessages();
    AppWiring &wiring = m_mac.wiring();
    m_page = std::make_unique<UpdatesPagePresenter>(
        UpdatesPagePresenter::Collaborators{.model = wiring.model(),
                                            .queue = wiring.queue(),
                                            .history = wiring.history(),
                                            .clock = wiring.platform().clock,
                                            .reduceMotion = [] { return true; }});
    m_toast = std::make_unique<CompletionToastPresenter>(wiring.model());
}

GalleryUpdates::~GalleryUpdates() = default;

void GalleryUpdates::markSecurityFix()
{
    QuillmossModel &model = m_mac.wiring().model();
    QList<AppRecord> records = model.records();
    for (AppRecord &record : records) {
        if (!record.update)
            continue;
        record.update->isSecurityFix = true;
        record.update->releaseNotesHTML =
            QStringLiteral("\nCloses a flaw that let a crafted document run code when opened.\nAlso faster sync.");
        break;
    }
    QuillmossModel::RecordMap byID;
    for (const AppRecord &record : std::as_const(records))
        byID.insert(record.id(), record);
    model.setRecordsByID(byID);
    model.setRecords(records);
}

// Five apps updated this week, one of them twice, and one whose bundle is gone.
void GalleryUpdates::recordRecentUpdates()
{
    const QList<AppRecord> records = m_mac.wiring().model().records();
    const QDateTime now = m_mac.wiring().platform().clock.now();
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
        entry.date = Timestamp::fromDateTime(now.addSecs(qint64(-update.hoursAgo * 3600)));
        entry.kind = HistoryEntry::Kind::app;
        if (update.record >= 0 && update.record < records.size()) {
            const AppRecord &record = records[update.record];
            entry.itemID = record.id();
            entry.name = m_mac.wiring().model().displayName(record.app);
            entry.appPath = record.app.path;
        } else {
            entry.itemID = QStringLiteral("com.example.removed");
            entry.name = QStringLiteral("Removed Helper");
        }
        entry.from = QString::fromLatin1(update.from);
        entry.to = QString::fromLatin1(update.to);
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        entries.append(entry);
    }
    m_mac.wiring().history().setEntries(entries);
}

void GalleryUpdates::showMessages()
{
    QuillmossModel &model = m_mac.wiring().model();
    model.setLastError(QStringLiteral("Homebrew could not update 2 apps: the cask <b>postgres-app</b> needs a "
                                      "password. Run the command in Terminal to finish."));
    model.setLastTerminalCommand(QStringLiteral("brew upgrade --cask postgres-app"));
    QList<QUrl> icons;
    for (const AppRecord &record : model.records().first(std::min<qsizetype>(4, model.records().size())))
        icons.append(record.app.path);
    model.showCompletionNotice(QStringLiteral("Ignored 4 apps."), icons, []() -> QCoro::Task<void> { co_return; });
}

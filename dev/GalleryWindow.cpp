#include "GalleryWindow.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QUuid>

using namespace quillmoss;

GalleryWindow::GalleryWindow()
{
    if (!m_mac.isReady())
        return;
    showEverythingAbovePage();
    m_shortcuts =
        std::make_unique<ShortcutCenter>(*m_mac.wiring().platform().defaults, m_mac.wiring().platform().clock);
    m_context = m_mac.makeWindowContext(*m_shortcuts, m_hub);
}

GalleryWindow::~GalleryWindow() = default;

// The sharing card asks after five good updates and a week of use; the import offer brings
// over three ignores and two skips.
void GalleryWindow::showEverythingAbovePage()
{
    QuillmossModel &model = m_mac.wiring().model();
    UserDefaults &defaults = *m_mac.wiring().platform().defaults;
    defaults.setDate(QStringLiteral("firstUseDate"), m_mac.wiring().platform().clock.now().addDays(-8));
    QList<HistoryEntry> updates;
    for (int i = 0; i < 5; ++i) {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(m_mac.wiring().platform().clock.now());
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        updates.append(entry);
    }
    m_mac.wiring().history().setEntries(updates);
    model.setPermissionRecoveryRequested(true);
    model.setMacUpdaterOffer(MacUpdaterImport::Plan{
        {QStringLiteral("com.example.a"), QStringLiteral("com.example.b"), QStringLiteral("com.example.c")},
        {{QStringLiteral("com.example.d"), QStringLiteral("2.0")},
         {QStringLiteral("com.example.e"), QStringLiteral("3.1")}}});
    const QList<AppRecord> records = model.records();
    const AppRecord rolled = records.isEmpty() ? AppRecord() : records.first();
    model.setRollbackJob(RollbackJob{rolled.id(), model.displayName(rolled.app)});
}

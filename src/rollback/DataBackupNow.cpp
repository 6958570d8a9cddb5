#include "rollback/RollbackCenter.h"

#include "backups/DataEstimate.h"
#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "history/HistoryEntry.h"
#include "records/AppLocale.h"
#include "records/ByteCountText.h"
#include "records/RelativeDayTimeText.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <qcoro/qcorosignal.h>

namespace quillmoss {

namespace {

using Case = DataBackup::Outcome::Case;

QString localized(const char *text, int n = -1)
{
    return QCoreApplication::translate("Quillmoss", text, nullptr, n);
}

const HistoryEntry::Outcome backedUp{HistoryEntry::Outcome::DataBackedUp{}};

} // namespace

std::optional<QString> RollbackCenter::backUpDataNow(const AppRecord &record)
{
    if (!canRunDataJob(record.app.bundleIdentifier))
        return std::nullopt;
    if (isRunning(record))
        return localized("Quit %1 to back up its data.").arg(name(record));
    QPointer<RollbackCenter> self(this);
    TaskHandle::start([self, record](CancelToken) -> QCoro::Task<void> {
        if (self)
            co_await self->backUpDataTask(record);
    });
    return std::nullopt;
}

QCoro::Task<void> RollbackCenter::backUpDataTask(AppRecord record)
{
    QPointer<RollbackCenter> self(this);
    const std::optional<DataBackup::Outcome> outcome = co_await backUpData(record, DataBackup::SnapshotKind::manual);
    // No outcome: a data job of the app started meanwhile, which says enough.
    if (outcome && self)
        reportDataBackup(*outcome, record);
}

void RollbackCenter::reportDataBackup(const DataBackup::Outcome &outcome, const AppRecord &record)
{
    const QString app = name(record);
    const QLocale locale = m_model.appLocale();
    const QuillmossModel::UrlList icon{record.app.path};
    switch (outcome.value) {
    case Case::saved:
        m_model.recordDataHistory(record.app, backedUp, std::nullopt);
        m_model.showCompletionNotice(localized("Backed up %1’s data.").arg(app), icon);
        return;
    case Case::unchanged: {
        const QString since =
            relativeDayTimeText(outcome.date.toDateTime(), m_clock.now(), locale, QTimeZone::systemTimeZone());
        m_model.showCompletionNotice(
            localized("%1’s data hasn’t changed since %2, so nothing new was copied.").arg(app, since), icon);
        return;
    }
    case Case::tooLarge:
        m_model.setLastError(
            localized("Data not backed up: %1, over the %2 limit.")
                .arg(fileByteCount(outcome.bytes, locale), fileByteCount(DataBackup::perAppLimit, locale)));
        return;
    case Case::nothing:
        m_model.setLastError(localized("%1 keeps no data where Quillmoss looks.").arg(app));
        return;
    case Case::appOpen:
        m_model.setLastError(localized("Quit %1 to back up its data.").arg(app));
        return;
    case Case::lowSpace:
        m_model.setLastError(localized("Data not backed up: macOS had no spare space for it right now."));
        return;
    case Case::driveMissing:
        m_model.setLastError(localized("Data not backed up: the backup drive isn’t connected."));
        return;
    case Case::failed:
        m_model.setLastError(localized("Data not backed up: a file couldn’t be copied."));
        return;
    }
}

void RollbackCenter::backUpAllDataNow(const std::optional<QSet<QString>> &ids)
{
    if (m_model.backUpAllProgress() || m_model.backupMove() || m_model.isBusy() || m_model.rollbackJob())
        return;
    Records list;
    for (const AppRecord &record : dataBackupCandidates()) {
        if (!ids || ids->contains(record.app.bundleIdentifier))
            list.append(record);
    }
    if (list.isEmpty())
        return;
    m_model.setBackUpAllProgress(ProgressPair{0, static_cast<int>(list.size())});
    QPointer<RollbackCenter> self(this);
    TaskHandle::start([self, list](CancelToken) { return runBackUpAll(self, list); });
}

QCoro::Task<void> RollbackCenter::runBackUpAll(QPointer<RollbackCenter> center, Records list)
{
    // The scheduled pass and this run copy one app at a time each; they must not overlap.
    while (center && center->m_model.snapshotPass())
        co_await qCoro(center.data(), &RollbackCenter::snapshotPassEnded);

    int saved = 0;
    int unchanged = 0;
    QStringList waiting;
    QStringList notBackedUp;
    for (const AppRecord &record : list) {
        if (!center)
            co_return;
        QuillmossModel &model = center->m_model;
        if (model.isBusy() || model.rollbackJob())
            break;
        const std::optional<DataBackup::Outcome> outcome =
            co_await center->backUpData(record, DataBackup::SnapshotKind::manual);
        if (!center)
            co_return;
        switch (outcome ? outcome->value : Case::nothing) {
        case Case::saved:
            model.recordDataHistory(record.app, backedUp, std::nullopt);
            ++saved;
            break;
        case Case::unchanged:
            ++unchanged;
            break;
        case Case::nothing:
            break;
        case Case::appOpen:
            waiting.append(center->name(record));
            break;
        case Case::tooLarge:
        case Case::lowSpace:
        case Case::driveMissing:
        case Case::failed:
            notBackedUp.append(center->name(record));
            break;
        }
        if (std::optional<ProgressPair> progress = model.backUpAllProgress()) {
            ++progress->done;
            model.setBackUpAllProgress(progress);
        }
    }
    if (!center)
        co_return;
    center->m_model.setBackUpAllProgress(std::nullopt);
    center->m_model.showCompletionNotice(center->backUpAllSummary(saved, unchanged, waiting, notBackedUp), {});
}

QString RollbackCenter::backUpAllSummary(int saved, int unchanged, const QStringList &waiting,
                                         const QStringList &notBackedUp) const
{
    const QLocale locale = m_model.appLocale();
    // The sentence on what was saved stands even at 0, so a stopped run still says how far it got.
    QStringList sentences{localized("Backed up data for %n apps.", saved)};
    if (unchanged > 0)
        sentences.append(localized("%n apps were unchanged since their last backup.", unchanged));
    if (!waiting.isEmpty())
        sentences.append(localized("Quit %1 to back up their data.").arg(locale.createSeparatedList(waiting)));
    if (!notBackedUp.isEmpty())
        sentences.append(localized("Not backed up: %1.").arg(locale.createSeparatedList(notBackedUp)));
    return joinSentences(sentences, locale);
}

} // namespace quillmoss

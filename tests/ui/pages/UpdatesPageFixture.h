#pragma once

#include "FoundationHarness.h"
#include "support/QueueFixture.h"
#include "ui/pages/UpdatesPagePresenter.h"

#include <QUuid>

#include <memory>

namespace quillmoss::test {

// An Updates page over a real model, queue and history store in the test's folders, on a fake
// clock, after the first scan unless a test says otherwise; the harness installs the app's
// catalogue and makes the page's views.
class UpdatesPageFixture : public QueueFixture
{
protected:
    UpdatesPageFixture()
    {
        model->setAskBeforeQuitting(false);
        model->setPhase(QuillmossModel::Phase::ready);
    }

    std::unique_ptr<UpdatesPagePresenter> makePage()
    {
        return std::make_unique<UpdatesPagePresenter>(UpdatesPagePresenter::Collaborators{
            .model = *model, .queue = *queue, .history = *history, .clock = clock, .reduceMotion = [this] {
                return reduceMotion;
            }});
    }

    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    static AppRecord pending(const QString &id, std::optional<qint64> size = std::nullopt,
                             UpdateSource via = UpdateSource::sparkle)
    {
        AppRecord record = makeRecord(id, QStringLiteral("2.0"), via);
        record.update->downloadSize = size;
        return record;
    }

    static AppRecord securityFix(const QString &id)
    {
        AppRecord record = pending(id);
        record.update->isSecurityFix = true;
        return record;
    }

    static AppRecord failedCheck(const QString &id)
    {
        AppRecord record = makeRecord(id);
        record.checkFailed = true;
        return record;
    }

    // An app update `secondsAgo` before the clock's present.
    HistoryEntry updated(const QString &id, double secondsAgo, const QString &from = QStringLiteral("1.0"),
                         const QString &to = QStringLiteral("2.0")) const
    {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(clock.now());
        entry.date.secondsSinceReferenceDate -= secondsAgo;
        entry.kind = HistoryEntry::Kind::app;
        entry.itemID = id;
        entry.name = id;
        entry.from = from;
        entry.to = to;
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        return entry;
    }

    bool reduceMotion = false;
    FoundationHarness harness;
};

} // namespace quillmoss::test

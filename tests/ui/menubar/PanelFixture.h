/*
 * Sets up the menu bar panel's presenter for tests that change the model, the history or the clock
 * and then look at what the panel shows. The small builders make the records, jobs and history
 * entries that tests feed in. Requests travel the other way: those for the queue are recorded by
 * `queue`, and those for the shell are appended by name to `shell`. The members are declared in
 * the order they depend on each other, which has to be kept.
 */
#pragma once

#include "RecordingQueueActions.h"
#include "platform/SystemPaths.h"
#include "support/ModelFixture.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"
#include "ui/menubar/MenuBarPanelPresenter.h"

#include <QStringList>
#include <QTimeZone>
#include <QUuid>

namespace quillmoss::test {

// The panel's presenter over a real model, history and tool centre on a fake clock (in UTC,
// in US English), with a recording queue; what it asks of the shell goes into `shell`.
class PanelFixture : public ModelFixture
{
protected:
    PanelFixture() { defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US")); }

    // `ids` as apps with an update to 2.0; `failed` more whose check failed.
    void listPending(const QStringList &ids, int failed = 0)
    {
        // Apps with a failed check are named failed0, failed1 and so on, so `ids` should not use
        // those names.
        QList<AppRecord> records;
        for (const QString &id : ids)
            records.append(makeRecord(id, QStringLiteral("2.0")));
        for (int i = 0; i < failed; ++i) {
            AppRecord record = makeRecord(QStringLiteral("failed%1").arg(i));
            record.checkFailed = true;
            records.append(record);
        }
        listRecords(*model, records);
    }

    // Counts from 1: numbered(3) gives app1, app2, app3, and 0 gives an empty list.
    static QStringList numbered(int count)
    {
        QStringList ids;
        for (int i = 1; i <= count; ++i)
            ids.append(QStringLiteral("app%1").arg(i));
        return ids;
    }

    // The id doubles as the app's name. A total of 0 stands for a size that is not known.
    static UpdateJob job(const QString &id, LoaderCellState state, qint64 received = 0, qint64 total = 0)
    {
        return {.id = id, .appName = id, .totalBytes = total, .receivedBytes = received, .state = state};
    }

    // Only builds the entry; the caller puts it into the history. The fresh id keeps two entries
    // for the same app and time apart, and a test may replace the outcome to get a failure.
    HistoryEntry updated(const QString &id, const QDateTime &at) const
    {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(at);
        entry.kind = HistoryEntry::Kind::app;
        entry.itemID = id;
        entry.outcome = {HistoryEntry::Outcome::Updated{}};
        return entry;
    }

    // Comes first because the queue and the panel hold references to it, and so it is destroyed
    // after them.
    std::unique_ptr<QuillmossModel> model = makeModel();
    RecordingQueueActions queue{*model};
    ToolShell toolShell{SystemPaths(systemRoot())};
    ToolCenter tools{toolShell, defaults, clock, *history, SystemPaths(systemRoot())};
    // Declared before the panel, whose callbacks append to it.
    QStringList shell;
    MenuBarPanelPresenter panel{{.model = *model,
                                 .history = *history,
                                 .tools = tools,
                                 .clock = clock,
                                 .queue = queue,
                                 .openSheet = [this] { shell.append(QStringLiteral("openSheet")); },
                                 .openSettings = [this] { shell.append(QStringLiteral("openSettings")); },
                                 .terminate = [this] { shell.append(QStringLiteral("terminate")); },
                                 .zone = QTimeZone::utc()}};
};

} // namespace quillmoss::test

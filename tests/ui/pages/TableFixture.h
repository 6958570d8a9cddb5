/*
 * Gives tests of the updates table and its rows a shared setup: presenters over the model and
 * queue that QueueFixture provides, and builders for records, jobs and failures. Tests change the
 * model, the data copies or the selection, and then read what the presenter makes of it.
 * Presenters made in a test body are destroyed before the members here that they were handed.
 */
#pragma once

#include "backups/DataProgress.h"
#include "records/AppTranslator.h"
#include "support/QueueFixture.h"
#include "ui/foundation/LabelWidthCache.h"
#include "ui/pages/RuledTablePresenter.h"
#include "ui/pages/SelectionPort.h"
#include "ui/pages/TableRowPresenter.h"

#include <QUuid>

#include <memory>

namespace quillmoss::test {

// The table of updates over a real model and queue, its selection held here as the window
// holds it, with data copies of its own and the label widths measured so far.
class TableFixture : public QueueFixture
{
protected:
    using IdSet = QSet<QString>;

    std::unique_ptr<RuledTablePresenter> makeTable(const QList<AppRecord> &records, bool storeNote = false)
    {
        auto table = std::make_unique<RuledTablePresenter>(
            RuledTablePresenter::Collaborators{*model, *queue, port, defaults, labelWidths, translator, data});
        // The note setting goes in before the records, so the table already has it when its rows
        // arrive.
        table->setStoreNote(storeNote);
        table->setRecords(records);
        return table;
    }

    std::unique_ptr<TableRowPresenter> makeRow(const AppRecord &record)
    {
        // The row is given the fixture's own `data`, so a copy begun or updated there reaches it.
        return std::make_unique<TableRowPresenter>(*model, *queue, data, record);
    }

    // `count` records "app00", "app01", ... offering 2.0.
    static QList<AppRecord> numbered(int count)
    {
        QList<AppRecord> records;
        for (int i = 0; i < count; ++i)
            records.append(makeRecord(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("2.0")));
        return records;
    }

    static AppRecord sized(const QString &id, std::optional<qint64> download, std::optional<qint64> delta = {},
                           std::optional<qint64> onDisk = {})
    {
        AppRecord record = makeRecord(id, QStringLiteral("2.0"));
        // Writing through `update` needs a record that has one, which is why a version is passed
        // above. An omitted size stays unset, not zero.
        record.update->downloadSize = download;
        record.update->deltaSize = delta;
        record.app.sizeOnDisk = onDisk;
        return record;
    }

    // An App Store update this program cannot install.
    static AppRecord storeOnly(const QString &id)
    {
        return makeRecord(id, QStringLiteral("2.0"), UpdateSource::macAppStore);
    }

    // A failed release of `id`, remembered with `manualURL`, and its history entry's message.
    void fail(const QString &id, const QString &message, std::optional<QUrl> manualURL = std::nullopt)
    {
        // A failure has two halves: the remembered release with its link, and the history entry
        // with its message. A second call for the same id replaces the remembered link, and the
        // history is set to a list holding just the new entry.
        model->editFailed([&](FailedReleases &failed) {
            FailedReleases::Entry entry;
            entry.manualURL = manualURL;
            failed.entries.insert(id, entry);
        });
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.kind = HistoryEntry::Kind::app;
        entry.itemID = id;
        entry.date = Timestamp::fromDateTime(clock.now());
        entry.outcome = {HistoryEntry::Outcome::Failed{message}};
        history->setEntries({entry});
    }

    void fallBackToStore(const QString &id)
    {
        model->editStoreFallbacks([&](StoreFallbacks &fallbacks) { fallbacks.entries.insert(id, QString()); });
    }

    static UpdateJob job(const QString &id, LoaderCellState state, qint64 received = 0, qint64 total = 0)
    {
        return {.id = id, .appName = id, .totalBytes = total, .receivedBytes = received, .state = state};
    }

    IdSet selection;
    // The set is stored before the signal goes out, so a listener that reads the port back sees
    // the new ids. Assigning `selection` directly would tell nobody.
    SelectionPort port{[this] { return selection; },
                       [this](const IdSet &ids) {
                           selection = ids;
                           Q_EMIT port.changed();
                       }};
    DataProgress data;
    LabelWidthCache labelWidths;
    AppTranslator translator{defaults, globalDefaults};
};

} // namespace quillmoss::test

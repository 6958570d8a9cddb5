/*
 * Gives inventory tests a real model, a selection and the collaborators that the list and row
 * presenters need. Tests feed records and settings in through the helpers, and the presenters read
 * them through references and callbacks into this object. Selection changes made by a test or by a
 * presenter both pass through select, so listeners hear of them in the same way. Whatever is made
 * here must be gone before the fixture is.
 */
#pragma once

#include "backups/DataProgress.h"
#include "support/ModelFixture.h"
#include "ui/pages/InventoryListModel.h"
#include "ui/pages/SelectionPort.h"

#include <QUuid>

#include <memory>

namespace quillmoss::test {

// A real model on in-memory defaults with the window's selection kept here, as the page's
// owner would join it; records are made by kind so a test names only what it needs.
class InventoryFixture : public ModelFixture
{
protected:
    // The version makes the kind: 2.0 is an update on offer, while the makers below pass none and
    // differ in their source.
    static AppRecord behind(const QString &id, const QString &name = {})
    {
        return makeRecord(id, QStringLiteral("2.0"), UpdateSource::sparkle, name);
    }
    static AppRecord upToDate(const QString &id, const QString &name = {})
    {
        return makeRecord(id, std::nullopt, UpdateSource::sparkle, name);
    }
    static AppRecord notTracked(const QString &id, const QString &name = {})
    {
        return makeRecord(id, std::nullopt, UpdateSource::unknown, name);
    }
    static AppRecord selfUpdating(const QString &id, const QString &name = {})
    {
        return makeRecord(id, std::nullopt, UpdateSource::selfUpdating, name);
    }

    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    void select(const SelectionPort::IdSet &ids)
    {
        // The set is stored before the signal goes out, because listeners read it back through the
        // port while they handle the signal.
        selected = ids;
        Q_EMIT selection.changed();
    }

    // A failed update of `id`, remembered with its history entry's `message`.
    void fail(const QString &id, const QString &message)
    {
        // A failure lives in two places that must agree on the id and time: the model's failed
        // releases, which here hold no message, and the history entry, which does.
        model->editFailed([&](FailedReleases &failed) {
            failed.entries.insert(
                id, FailedReleases::Entry::forFailedInstall(std::nullopt, Timestamp::fromDateTime(clock.now()),
                                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt));
        });
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(clock.now());
        entry.kind = HistoryEntry::Kind::app;
        entry.itemID = id;
        entry.outcome = {HistoryEntry::Outcome::Failed{message}};
        // The history is given this entry alone, so after two calls only the later message is
        // there to find.
        history->setEntries({entry});
    }

    void setFilters(bool behindShown, bool manualShown, bool upToDateShown, bool selfUpdatingShown)
    {
        defaults.setBool(QStringLiteral("showInventoryBehind"), behindShown);
        defaults.setBool(QStringLiteral("showInventoryManual"), manualShown);
        defaults.setBool(QStringLiteral("showInventoryUpToDate"), upToDateShown);
        defaults.setBool(QStringLiteral("showInventorySelfUpdating"), selfUpdatingShown);
    }

    std::unique_ptr<InventoryListModel> makeList()
    {
        // The callbacks look at the fixture when they are called, so a test can still change
        // rollbackIDs after making the list.
        return std::make_unique<InventoryListModel>(InventoryListModel::Collaborators{
            .model = *model,
            .defaults = defaults,
            .selection = selection,
            .data = dataProgress,
            .canRollBack = [this](const InstalledApp &app) { return rollbackIDs.contains(app.bundleIdentifier); },
            .openSettings = [this] { ++settingsOpened; }});
    }

    InventoryRowPresenter::Services rowServices()
    {
        return {*model, selection, dataProgress,
                [this](const InstalledApp &app) { return rollbackIDs.contains(app.bundleIdentifier); }};
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    SelectionPort::IdSet selected;
    // Reads go to the set above and writes through select, so a presenter's write emits changed
    // just as a test's does.
    SelectionPort selection{[this] { return selected; }, [this](const SelectionPort::IdSet &ids) { select(ids); }};
    DataProgress dataProgress;
    QSet<QString> rollbackIDs;
    // Counts the calls to openSettings, so a test can tell one request from several.
    int settingsOpened = 0;
};

} // namespace quillmoss::test

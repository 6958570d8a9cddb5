#include "model/QuillmossModel.h"

#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/ScanRecords.h"
#include "records/VersionDisplay.h"

#include <QUuid>

namespace quillmoss {

QuillmossModel::TriggerGroups QuillmossModel::groupByTrigger(const Records &records) const
{
    TriggerGroups groups;
    for (const AppRecord &record : records) {
        HistoryEntry::Trigger trigger = HistoryEntry::Trigger::automatic;
        if (m_justQuitIDs.contains(record.id()))
            trigger = HistoryEntry::Trigger::onQuit;
        else if (record.update && record.update->isSecurityFix)
            trigger = HistoryEntry::Trigger::security;
        // Only the switch counts: whether now is inside the quiet hours plays no part.
        else if (m_quietHoursEnabled)
            trigger = HistoryEntry::Trigger::quietHours;
        groups[trigger].append(record);
    }
    return groups;
}

QuillmossModel::Records QuillmossModel::carryOverRecords(const Records &fresh, const RecordMap &previous) const
{
    Records carried;
    carried.reserve(fresh.size());
    for (const AppRecord &record : fresh)
        carried.append(carryOverFailedCheck(record, previous));
    return carried;
}

void QuillmossModel::recordDataHistory(const InstalledApp &app, const HistoryEntry::Outcome &outcome,
                                       const OptionalText &note)
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_clock.now());
    entry.kind = HistoryEntry::Kind::data;
    entry.itemID = app.bundleIdentifier;
    entry.name = displayName(app);
    entry.to = displayVersion(app.shortVersion, app.buildVersion);
    entry.source = QStringLiteral("Data backup");
    entry.trigger = HistoryEntry::Trigger::you;
    entry.outcome = outcome;
    entry.appPath = app.path;
    entry.note = note;
    m_history.record(std::move(entry));
}

} // namespace quillmoss

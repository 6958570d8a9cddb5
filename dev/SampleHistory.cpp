#include "SampleHistory.h"

#include <QUrl>
#include <QUuid>

using namespace quillmoss;

namespace {

using O = HistoryEntry::Outcome;
using Kind = HistoryEntry::Kind;
using Trigger = HistoryEntry::Trigger;

struct Line {
    qint64 minutesAgo;
    Kind kind;
    const char *itemID;
    const char *name;
    const char *from;
    const char *to;
    const char *source;
    Trigger trigger;
    O::Value outcome;
    const char *app = nullptr; // the bundle's file name in /Applications
    std::optional<bool> verified = std::nullopt;
    const char *note = nullptr;
};

UpdateVerification verification(bool passed)
{
    UpdateVerification v;
    v.signatureValid = true;
    v.sameBundleID = true;
    v.sameDeveloper = passed ? std::optional(true) : std::nullopt;
    v.gatekeeperAccepted = passed;
    return v;
}

} // namespace

QList<HistoryEntry> sampleHistory(const QDateTime &now, const QString &applications)
{
    const qint64 day = 24 * 60;
    const Line lines[] = {
        {4, Kind::app, "com.example.notekeeper", "Notekeeper", "1.0", "2.0", "Sparkle", Trigger::you, O::Updated{},
         "Notekeeper.app", true},
        {25, Kind::app, "com.example.syncagent", "Syncagent", "4.1", "4.2", "Sparkle", Trigger::automatic, O::Updated{},
         "Syncagent.app", false},
        {70, Kind::app, "com.example.mapmaker", "Mapmaker", "3.0", "3.1", "Homebrew", Trigger::security,
         O::Failed{"The download’s signature didn’t match the developer’s key."}, "Tools/Mapmaker.app", true,
         "Data kept"},
        {95, Kind::tool, "homebrew:wget", "wget", "1.24.5", "1.25.0", "Homebrew", Trigger::you, O::Updated{}},
        {130, Kind::tool, "npm:typescript", "typescript", "5.4.5", "", "npm", Trigger::you,
         O::Failed{"npm couldn’t reach the registry."}},
        {day + 30, Kind::app, "com.example.sketchpad", "Sketchpad", "6.0", "5.0", "Rollback", Trigger::you,
         O::RolledBack{}, "Sketchpad.app"},
        {day + 90, Kind::data, "com.example.notekeeper", "Notekeeper", "", "1.0", "Data backup", Trigger::onQuit,
         O::DataBackedUp{}, "Notekeeper.app", std::nullopt,
         "Some files were in use and were left out of this backup, which took a long while"},
        {day + 200, Kind::data, "com.example.syncagent", "Syncagent", "", "4.1", "Data backup", Trigger::you,
         O::DataRestored{Timestamp::fromDateTime(now.addDays(-3))}, "Syncagent.app"},
        {3 * day, Kind::app, "com.example.storewriter", "Storewriter", "7.0", "7.1", "App Store", Trigger::quietHours,
         O::Updated{}, "Storewriter.app"},
        {4 * day, Kind::app, "com.example.mapmaker", "Mapmaker", "", "3.0", "Backup", Trigger::you, O::Installed{},
         "Tools/Mapmaker.app"},
        {5 * day, Kind::move, "import", "Move to a new Mac", "", "", "Move to a new Mac", Trigger::you,
         O::Imported{3, 5}, nullptr, std::nullopt, "Paintbox, Tunewriter"},
        {6 * day, Kind::move, "export", "Move to a new Mac", "", "", "Move to a new Mac", Trigger::you,
         O::Exported{12}},
        {400 * day, Kind::app, "com.example.oldtimer", "Oldtimer", "0.9", "1.0", "Its own updater", Trigger::automatic,
         O::Updated{}, "Oldtimer.app"},
    };
    QList<HistoryEntry> entries;
    for (const Line &line : lines) {
        HistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = Timestamp::fromDateTime(now.addSecs(-60 * line.minutesAgo));
        entry.kind = line.kind;
        entry.itemID = QString::fromUtf8(line.itemID);
        entry.name = QString::fromUtf8(line.name);
        entry.from = QString::fromUtf8(line.from);
        entry.to = QString::fromUtf8(line.to);
        entry.source = QString::fromUtf8(line.source);
        entry.trigger = line.trigger;
        entry.outcome = {line.outcome};
        if (line.app)
            entry.appPath = QUrl::fromLocalFile(applications + u'/' + QString::fromUtf8(line.app));
        if (line.verified)
            entry.verification = verification(*line.verified);
        if (line.note)
            entry.note = QString::fromUtf8(line.note);
        entries.append(entry);
    }
    return entries;
}

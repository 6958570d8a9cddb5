/*
 * Decides which places the detail sheet's action bar has for an app, in what order, and with which
 * titles and styles. The record and the facts go in and a list built front to back comes out;
 * nothing is kept between calls, so the caller has to ask again when either input changes. One
 * main place comes first, then the optional buttons whose conditions hold, with Ignore among them
 * in every case.
 */
#include "ui/detail/DetailActionBar.h"

#include "core/VersionComparator.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

namespace DetailActionBar {

bool isNotTracked(const AppRecord &record, bool ignored)
{
    return !record.update && record.app.source == UpdateSource::unknown && !ignored;
}

QList<DetailAction> actions(const AppRecord &record, const DetailActionFacts &facts)
{
    // Without a job, a Setapp-managed app with an update gets neither Update nor Skip. It fails
    // the `!setapp` test below, isNotTracked() is false because an update exists, and so Done
    // becomes its main button. Release notes can still appear.
    const bool setapp = record.app.isSetappManaged();
    QList<DetailAction> bar;
    if (facts.hasJob) {
        bar.append({.action = QString::fromUtf16(job)});
    } else if (record.update && !setapp) {
        bar.append({.action = QString::fromUtf16(update), .title = record.actionTitle(), .kind = u"glassPrimary"_s});
    } else if (isNotTracked(record, facts.ignored)) {
        bar.append(
            {.action = QString::fromUtf16(support), .title = translated("Ask for support"), .kind = u"primary"_s});
        bar.append({.action = QString::fromUtf16(done), .title = translated("Done"), .kind = u"ghost"_s});
    } else {
        bar.append({.action = QString::fromUtf16(done), .title = translated("Done"), .kind = u"primary"_s});
    }
    if (facts.storeFallback)
        bar.append({.action = QString::fromUtf16(report), .title = translated("Report it"), .kind = u"ghost"_s});
    if (record.update && !record.update->isManual() && record.update->releaseNotesURL) {
        bar.append(
            {.action = QString::fromUtf16(releaseNotes), .title = translated("Release notes"), .kind = u"ghost"_s});
    }
    // One entry serves both directions: the action stays `skip` while the title and tip follow
    // `facts.skipped`, so whoever handles the action has to look up the current state.
    if (record.update && !setapp && !facts.ignored) {
        bar.append({.action = QString::fromUtf16(skip),
                    .title = facts.skipped ? translated("Stop skipping") : translated("Skip version"),
                    .kind = u"glassAccent"_s,
                    .tip = facts.skipped ? translated("Show this release again.")
                                         : translated("Hide this release. Quillmoss shows the next one as usual.")});
    }
    bar.append({.action = QString::fromUtf16(ignore),
                .title = facts.ignored ? translated("Stop ignoring") : translated("Ignore"),
                .kind = facts.ignored ? u"secondary"_s : u"glassCaution"_s});
    if (facts.canRollBack) {
        bar.append({.action = QString::fromUtf16(rollBack),
                    .title = translated("Roll back"),
                    .kind = u"ghost"_s,
                    .leadingSymbol = u"arrow.uturn.backward"_s});
    }
    if (facts.undoVersion && !facts.rollbackRunning) {
        bar.append({.action = QString::fromUtf16(undoRollback),
                    .title = translated("Undo rollback"),
                    .kind = u"ghost"_s,
                    .leadingSymbol = u"arrow.uturn.forward"_s,
                    .tip = translated("Put back %1 and its settings. No download needed.")
                               .arg(VersionComparator::numericVersionPrefix(*facts.undoVersion))});
    }
    return bar;
}

} // namespace DetailActionBar

} // namespace quillmoss

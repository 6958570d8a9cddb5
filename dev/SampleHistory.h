#pragma once

#include "history/HistoryEntry.h"

#include <QDateTime>
#include <QList>

// A history of every kind, outcome and trigger, newest first, the newest a few minutes before
// `now`: updates of the sample Mac's apps (verified or not), a failure, a rollback, a reinstall,
// data backed up and restored, tool updates, a move export and an import that left apps out,
// and an app that is gone. `applications` is the sample Mac's /Applications folder.
QList<quillmoss::HistoryEntry> sampleHistory(const QDateTime &now, const QString &applications);

#pragma once

#include "records/AppRecord.h"
#include "records/ScanSummary.h"

#include <QList>
#include <QMap>
#include <QString>

namespace quillmoss {

// The records by bundle id, filled in list order: of two records with one id (two copies of an
// app) the first stays in the table; both stay in the list.
QMap<QString, AppRecord> recordsByBundleID(const QList<AppRecord> &records);

// A fresh record whose check failed keeps what the previous scan knew of the same installed
// version: its offered and blocked update and, where the fresh scan says nothing, its flags.
// Any other record comes back as it is.
AppRecord carryOverFailedCheck(const AppRecord &fresh, const QMap<QString, AppRecord> &previousByID);

// The record offers an update that this program handles: Setapp does not manage the app.
bool offersUpdate(const AppRecord &record);

// The records that offer an update (offersUpdate), counted for a summary.
struct PendingCount {
    qint64 behind = 0;
    qint64 securityFixes = 0;
    // An unknown size counts as nothing.
    qint64 downloadBytes = 0;
};
PendingCount countPending(const QList<AppRecord> &records);

} // namespace quillmoss

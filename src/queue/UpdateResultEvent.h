#pragma once

#include "history/HistoryEntry.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillmoss {

// The anonymous event of the opt-in result report: a fresh random id, the app's bundle id,
// where its update came from, how it ended and the program's version; failures add a category
// and a finer reason, each only when it is one of the fixed codes, so no free text ever leaves
// the Mac. The key is the analytics project's, passed in so that it is written nowhere else.

// A result that says nothing about the update itself: not an app's, or a failure explained by
// a Mac without network or a refused password.
bool skipsUpdateResult(const HistoryEntry &entry, const std::optional<QString> &reason);

// The outcome code of a history entry ("updated", "failed", "moved", ...).
QString updateResultOutcome(const HistoryEntry::Outcome &outcome);

QJsonObject updateResultEvent(const HistoryEntry &entry, const QString &apiKey, const QString &version,
                              const std::optional<QString> &reason, const std::optional<QString> &detail);

// An update left to another store (`source`), with that store's reason code.
QJsonObject deferredResultEvent(const QString &bundleID, const QString &source, const QString &apiKey,
                                const QString &version);

} // namespace quillmoss

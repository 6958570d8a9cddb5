#pragma once

#include "ReportKind.h"
#include "history/HistoryEntry.h"
#include "model/QuillmossModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

struct AppRecord;

// The app's own history as far as a report reads it: the newest app or tool entry of the
// app, past backups and restores of its data.
class ReportHistory
{
public:
    // `entries` newest first, as the history keeps them.
    static std::optional<HistoryEntry> newestOf(const QList<HistoryEntry> &entries, const QString &bundleID);
    // The reason of that entry when it is a failure; empty otherwise.
    static QString lastError(const QList<HistoryEntry> &entries, const QString &bundleID);

    // The kind a report about `record` starts with: a failure when the app's newest entry
    // failed, a request for support for an app that is not followed, a missed update when none
    // is offered (or Setapp keeps the app), else a wrong latest version.
    static ReportKind suggested(const AppRecord &record, const QList<HistoryEntry> &entries,
                                QuillmossModel::AppStatus status);
    static ReportKind suggested(const AppRecord &record, const HistoryStore &history, const QuillmossModel &model);
};

} // namespace quillmoss

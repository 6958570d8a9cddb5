#pragma once

#include "ReportKind.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace quillmoss {

struct AppRecord;
struct HistoryEntry;
class SystemFacts;

// The facts a problem report carries about one app, this Mac and this program. Every fact is
// text; an unknown one is empty. Gathered afresh each time, never stored.
struct AppReport {
    QString kind;
    QString bundleID;
    QString appName;
    QString installedVersion;
    QString installedBuild;
    QString shownLatest;
    QString source;
    QString sourceURL;
    QString lastError;
    QString macOS;
    QString architecture;
    QString appVersion;
    QString language;
    QString note;
    QString email;

    // A label (English; the view translates it) and its value (shown as it is).
    struct FactRow {
        QString label;
        QString value;
        friend bool operator==(const FactRow &, const FactRow &) = default;
    };

    // `entries` newest first; `locale` the app language's. The note and e-mail stay empty.
    static AppReport collect(const AppRecord &record, ReportKind kind, const QList<HistoryEntry> &entries,
                             const SystemFacts &system, const QLocale &locale);

    QList<FactRow> factRows() const;

    friend bool operator==(const AppReport &, const AppReport &) = default;
};

} // namespace quillmoss

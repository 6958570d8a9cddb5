#pragma once

#include "history/HistoryEntry.h"
#include "records/AppRecord.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace quillmoss {

// The Updates page's headline: which of its four forms shows, and its texts in the app
// language. Every part is a link; the page knows where each leads.
struct UpdatesHeadline {
    enum class Case { firstScan, pending, upToDate, someUnchecked };

    Case headlineCase = Case::firstScan;
    QString lead;
    QString scribbled;
    QString subline;
    QStringList parts;
};

// What the page's state reads as, before any text.
struct UpdatesPageState {
    bool firstScan = false;
    int scanDone = 0;
    int scanTotal = 0;
    QList<AppRecord> pending;
    bool hasFeatured = false;
    int failedCheckCount = 0;
    int recordCount = 0;
};

namespace UpdatesPageRules {

UpdatesHeadline::Case headlineCase(bool firstScan, int pendingCount, int failedCheckCount);
UpdatesHeadline headline(const UpdatesPageState &state, const QLocale &locale);

// The line under "N apps can update.": what the pending updates weigh (or where they come
// from, or how many there are), then how many of them are critical.
QString pendingSubline(const QList<AppRecord> &pending, bool hasFeatured, const QLocale &locale);

// The featured update's line: the first non-empty line of its release notes exactly as written
// (markup and spaces included), else a fixed sentence.
QString posterSubline(const AppRecord &record);

// The app updates of the week up to `now` that went well, newest first, each app once with its
// latest update, at most six.
QList<HistoryEntry> recentUpdateEntries(const QList<HistoryEntry> &entries, const QDateTime &now);

// "Today", "Yesterday" or the weekday's full name in `locale`, as days run in `now`'s time zone.
QString recentDayLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale);

} // namespace UpdatesPageRules

} // namespace quillmoss

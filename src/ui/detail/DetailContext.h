#pragma once

#include "history/HistoryEntry.h"
#include "records/SettingsEnums.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// What the detail sheet's texts read about one app besides its record: the model's memories
// and settings for it, its history and the place and time they are told in. Copied, so the
// texts are pure functions of the record and this.
struct DetailContext {
    bool ignored = false;
    bool skipped = false;
    bool rollbackHeld = false;
    bool canRollBack = false;
    bool canUpdateInApp = false;
    bool keepPreviousVersion = true;
    int rollbackDays = 7;
    bool manualOnly = false;
    AutonomyLevel autonomy = AutonomyLevel::securityOnly;
    // Why the app's automatic install waits, when it does.
    std::optional<QString> autoUpdateNote;
    // The calendar year majors are judged in.
    int year = 2026;
    // The app's history entries, newest first.
    QList<HistoryEntry> history;
    // The record's size, formatted; empty when unknown.
    QString sizeText;
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QTimeZone zone = QTimeZone::utc();
    // The offered update's release notes as display lines, once they are read; none while they
    // are read off the main thread, and none without notes.
    std::optional<QStringList> releaseNoteLines;
};

} // namespace quillmoss

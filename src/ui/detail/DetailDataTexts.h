#pragma once

#include "backups/DataProgress.h"
#include "records/DataBackupSettings.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace quillmoss {

// The texts of the detail sheet's data-backup switch and section.
namespace DetailDataTexts {

// The most app data copied before an update, as the store's selection measures it.
inline constexpr qint64 sizeLimit = 5'000'000'000;

struct Folder {
    QString path;
    qint64 bytes = 0;
};

// The switch's hover text: how long copies are kept and the limit, the over-limit line, the
// note on the app-wide setting, then each folder ("~" for the home folder) with its size.
QString dataBackupHelp(const QList<Folder> &folders, DataBackup::Retention retention, bool dataBackupAll,
                       const QString &home, const QLocale &locale);

struct StatusFacts {
    std::optional<DataProgress::Entry> progress = {};
    // The newest complete data backup's date.
    std::optional<QDateTime> latest = {};
    // The last snapshot run that found the data unchanged.
    std::optional<QDateTime> unchangedSince = {};
    QDateTime now = {};
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QTimeZone zone = QTimeZone::utc();
};

QString dataStatus(const StatusFacts &facts);

// What decides whether the switch and the section show, and which of the section's buttons.
struct SectionFacts {
    // Whether the program installs the app's updates itself.
    bool managedSource = false;
    bool keepPreviousVersion = true;
    bool hasFolders = false;
    // A complete data-only snapshot of the app.
    bool hasSnapshot = false;
    bool dataBackedUp = false;
};

bool showsSwitch(const SectionFacts &facts);
// "full" beside the switch, "reduced" for an app with only a snapshot, "" for no section.
QString sectionMode(const SectionFacts &facts);
bool showsBackUpNow(const SectionFacts &facts);
bool showsRestore(const SectionFacts &facts);
// The titles of the buttons the section shows, in order.
QStringList sectionButtons(const SectionFacts &facts);

} // namespace DetailDataTexts

} // namespace quillmoss

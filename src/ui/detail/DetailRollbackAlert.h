#pragma once

#include "backups/DataSnapshots.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace quillmoss {

// The question asked before an app goes back to its kept previous version: whether to put back
// the settings (S) and the data (D) kept with it, when either was kept.
namespace DetailRollbackAlert {

struct Button {
    QString title = {};
    // "Cancel" only closes the alert.
    bool cancels = false;
    bool withSettings = false;
    bool withData = false;
    // Return triggers it; exactly one button is.
    bool isDefault = false;

    bool operator==(const Button &) const = default;
};

struct Facts {
    QString name = {};
    // The installed short version.
    QString installedVersion = {};
    // S: a settings folder lies beside the newest kept version.
    bool settingsKept = false;
    // D: the data kept with the newest kept version.
    std::optional<DataBackup::Summary> data = {};
    // The newest kept version archive's file name without its extension; none without one.
    std::optional<QString> archiveLabel = {};
    // The calendar year the major step is judged in.
    int year = 2026;
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
};

// The kept version label of an archive: its file name without the extension.
QString archiveLabel(const QString &archive);

QString title(const Facts &facts);
QList<Button> buttons(const Facts &facts);
QString message(const Facts &facts);

} // namespace DetailRollbackAlert

} // namespace quillmoss

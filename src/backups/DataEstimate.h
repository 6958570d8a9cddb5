#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quillmoss::DataBackup {

// The most data one snapshot copies, and the most an app may have to be backed up by default.
inline constexpr qint64 perAppLimit = 5'000'000'000;

// The measured data of the installed apps, as the review of data backups shows it.
struct Estimate {
    struct App {
        QString id;
        QString name;
        qint64 bytes = 0;
        qint64 files = 0;
        // The user switched data backup off for it.
        bool excluded = false;

        friend bool operator==(const App &, const App &) = default;
    };

    // Only apps with data, largest first.
    QList<App> apps;
    // How many measured apps have none.
    qint64 withoutData = 0;

    friend bool operator==(const Estimate &, const Estimate &) = default;
};

// The apps with data, largest first and equal sizes by name as people sort them (numbers by
// value), and how many have none.
Estimate appsWithData(const QList<Estimate::App> &apps);
// The bytes of the apps a data backup covers unless told otherwise: not excluded, and at most
// the per-app limit.
qint64 defaultSelection(const QList<Estimate::App> &apps);
// The app with the least data in that selection (the first of equals); nothing when it is empty.
std::optional<Estimate::App> smallestSelected(const QList<Estimate::App> &apps);

} // namespace quillmoss::DataBackup

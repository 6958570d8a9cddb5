#include "backups/DataEstimate.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace quillmoss::DataBackup {

namespace {

bool isSelectedByDefault(const Estimate::App &app)
{
    return !app.excluded && app.bytes <= perAppLimit;
}

} // namespace

Estimate appsWithData(const QList<Estimate::App> &apps)
{
    Estimate estimate;
    for (const Estimate::App &app : apps) {
        if (app.bytes > 0)
            estimate.apps.append(app);
    }
    estimate.withoutData = apps.size() - estimate.apps.size();
    // The C locale (a Linux session without a language) collates by code point and has no
    // numeric mode; a Mac always has a language, so sort as English does instead.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(estimate.apps.begin(), estimate.apps.end(),
                     [&collator](const Estimate::App &a, const Estimate::App &b) {
                         if (a.bytes != b.bytes)
                             return a.bytes > b.bytes;
                         return collator.compare(a.name, b.name) < 0;
                     });
    return estimate;
}

qint64 defaultSelection(const QList<Estimate::App> &apps)
{
    qint64 total = 0;
    for (const Estimate::App &app : apps) {
        if (isSelectedByDefault(app))
            total += app.bytes;
    }
    return total;
}

std::optional<Estimate::App> smallestSelected(const QList<Estimate::App> &apps)
{
    std::optional<Estimate::App> smallest;
    for (const Estimate::App &app : apps) {
        if (isSelectedByDefault(app) && (!smallest || app.bytes < smallest->bytes))
            smallest = app;
    }
    return smallest;
}

} // namespace quillmoss::DataBackup
